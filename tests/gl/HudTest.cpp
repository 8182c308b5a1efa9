#include "app/Input.hpp"
#include "base/ScreenSize.hpp"
#include "hud/Hud.hpp"
#include "render/Texture.hpp"
#include "support/HudFiles.hpp"
#include "support/PictureFile.hpp"

#include <GL/glew.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Colours of the fixture pictures, as drawn in their files.
constexpr Rgb wideLoadingColour = {255, 0, 0};
constexpr Rgb loadingColour = {0, 255, 0};
constexpr Rgb helpColour = {255, 255, 0};
constexpr Rgb winColour = {0, 255, 255};
constexpr Rgb loseColour = {255, 188, 0};
constexpr Rgb healthColour = {188, 0, 255};
constexpr Rgb healthbarColour = {0, 188, 0};
constexpr Rgb coinColour = {0, 188, 255};
constexpr Rgb crosshairColour = {188, 255, 0};
constexpr Rgb selectionColours[] = {{255, 0, 188}, {0, 255, 188}, {188, 188, 188}, {188, 0, 0}};
constexpr Rgb hudFontColour = {255, 255, 255};
constexpr Rgb messageFontColour = {255, 0, 0};
constexpr Rgb black = {0, 0, 0};

// The test window is 800 x 600.
constexpr int width = 800;
constexpr int height = 600;

class HudDrawing : public HudFilesTest {
protected:
    void SetUp() override
    {
        HudFilesTest::SetUp();
        resetInputState();
    }

    void TearDown() override
    {
        hud.reset();
        HudFilesTest::TearDown();
        screenWidth = width;
        screenHeight = height;
        resetInputState();
        if (window != nullptr)
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }

    Hud& loadedHud()
    {
        hud = std::make_unique<Hud>();
        EXPECT_TRUE(hud->load());
        return *hud;
    }

    // A match in progress as the wave manager leaves the HUD after an update.
    Hud& runningMatchHud()
    {
        Hud& running = loadedHud();
        running.brainHealth = 10;
        running.maxBrainHealth = 20;
        running.wave = 3;
        running.waveCount = 10;
        running.coins = 7;
        return running;
    }

    std::unique_ptr<Hud> hud;
};

struct AspectCase {
    int width;
    int height;
    Rgb loadingPicture;
};

void PrintTo(const AspectCase& window, std::ostream* out)
{
    *out << window.width << " x " << window.height;
}

class HudAspect : public HudDrawing, public testing::WithParamInterface<AspectCase> {};

TEST_P(HudAspect, LoadingScreenUsesThePictureOfTheWindowsAspect)
{
    // The quad covers the viewport whatever window size the HUD is told.
    screenWidth = GetParam().width;
    screenHeight = GetParam().height;
    loadedHud();
    glDisable(GL_DEPTH_TEST);

    hud->drawLoadingScreen();

    EXPECT_PRED2(sameColour, readPixel(width / 2, height / 2), GetParam().loadingPicture);
    EXPECT_PRED2(sameColour, readPixel(1, 1), GetParam().loadingPicture);
    EXPECT_PRED2(sameColour, readPixel(width - 1, height - 1), GetParam().loadingPicture);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint boundVao = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundVao);
    EXPECT_EQ(boundVao, 0);
}

TEST_F(HudDrawing, TitlePictureGoesOnceReleasedAndTheMatchPicturesStay)
{
    loadedHud();
    const GLuint title = hud->loadingTexture->textureId;
    ASSERT_TRUE(glIsTexture(title));

    hud->releaseTitlePicture();

    EXPECT_EQ(hud->loadingTexture, nullptr);
    EXPECT_FALSE(glIsTexture(title));
    for (const Texture* kept : {hud->helpTexture.get(), hud->winTexture.get(), hud->loseTexture.get(),
                                hud->coinTexture.get()})
        EXPECT_TRUE(glIsTexture(kept->textureId));
}

INSTANTIATE_TEST_SUITE_P(Windows, HudAspect,
                         testing::Values(AspectCase{1280, 720, wideLoadingColour},
                                         AspectCase{1280, 800, loadingColour},
                                         AspectCase{1024, 768, loadingColour}));

TEST_F(HudDrawing, InGameElementsLieInTheirRectangles)
{
    Hud& running = runningMatchHud();
    running.message = "A";
    showFrames = true;
    // A world closer than any HUD element: the elements drawn with the depth
    // test on still show.
    glClearDepth(0.1);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);

    running.draw();

    EXPECT_PRED2(sameColour, readPixel(64, 100), healthColour) << "fill 29 to 132 at 10 of 20";
    EXPECT_PRED2(sameColour, readPixel(64, 150), black) << "inside the frame, above the fill";
    EXPECT_PRED2(sameColour, readPixel(16, 150), healthbarColour) << "frame border";
    EXPECT_PRED2(sameColour, readPixel(width - 105, 45), coinColour);
    EXPECT_PRED2(sameColour, readPixel(width / 2, height / 2 - 8), crosshairColour);
    EXPECT_PRED2(sameColour, readPixel(275, 60), selectionColours[0]);
    // The coin count "7" in its first cell at (W - 80, 25).
    EXPECT_PRED2(sameColour, readPixel(width - 65, 40), hudFontColour);
    // The message "A" in the message font, centred at H/2 + 200.
    EXPECT_PRED2(sameColour, readPixel(width / 2, height / 2 + 215), messageFontColour);
    // "FPS: 0": the "0" is the sixth 15-pixel cell of the line at H - 20.
    EXPECT_PRED2(sameColour, readPixel(5 + 5 * 15 + 7, height - 20 + 7), hudFontColour);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HudDrawing, SingleSpaceMessageAndHiddenStatisticsDrawNothing)
{
    // The fixture message font draws a space as a solid red cell.
    Hud& running = runningMatchHud();
    ASSERT_EQ(running.message, " ");

    running.draw();

    EXPECT_PRED2(sameColour, readPixel(width / 2, height / 2 + 215), black);
    EXPECT_PRED2(sameColour, readPixel(5 + 5 * 15 + 7, height - 20 + 7), black);
}

class HudSelection : public HudDrawing, public testing::WithParamInterface<int> {};

TEST_P(HudSelection, SelectionBarShowsThePictureOfTheSelectedSlot)
{
    Hud& running = runningMatchHud();
    selectedTrap = GetParam();

    running.draw();

    // The bar's left end lies under the transparent inside of the health
    // gauge frame, which is drawn first with the depth test on.
    const Rgb expected = selectionColours[selectionPictureIndex(GetParam())];
    EXPECT_PRED2(sameColour, readPixel(101, 60), expected);
    EXPECT_PRED2(sameColour, readPixel(449, 120), expected);
    EXPECT_PRED2(sameColour, readPixel(451, 60), black);
}

INSTANTIATE_TEST_SUITE_P(Slots, HudSelection, testing::Values(0, 1, 2, 5));

TEST_F(HudDrawing, HelpCoversTheWindowInFilledPolygonsEvenInWireframe)
{
    Hud& running = runningMatchHud();
    helpShown = true;
    wireframe = true;
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);

    running.draw();

    EXPECT_PRED2(sameColour, readPixel(200, 400), helpColour);
    EXPECT_PRED2(sameColour, readPixel(width - 105, 45), helpColour) << "no coin icon under help";
    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_LINE);
}

// The pictures and texts bind on unit 2; whoever draws or loads next finds
// unit 0 active again, as after every other pass.
TEST_F(HudDrawing, EveryDrawLeavesUnitZeroActiveAndNoVertexArrayBound)
{
    Hud& running = runningMatchHud();
    running.message = "A";
    const std::pair<const char*, std::function<void()>> draws[] = {
        {"loading screen", [&] { running.drawLoadingScreen(); }},
        {"match", [&] { running.draw(); }},
        {"won screen", [&] { running.drawEndScreen(1.0f); }},
        {"lost screen", [&] { running.drawEndScreen(0.0f); }},
    };
    for (const auto& [name, draw] : draws) {
        SCOPED_TRACE(name);
        glActiveTexture(GL_TEXTURE0);
        draw();
        GLint unit = 0;
        GLint boundVao = -1;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &boundVao);
        EXPECT_EQ(unit, GL_TEXTURE0);
        EXPECT_EQ(boundVao, 0);
    }
}

TEST_F(HudDrawing, WithoutWireframeThePolygonModeIsLeftAlone)
{
    Hud& running = runningMatchHud();
    helpShown = true;
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);

    running.draw();

    // Off the edges and the diagonal of the full-window quad.
    EXPECT_PRED2(sameColour, readPixel(200, 400), black) << "help drawn as outlines only";
    GLint polygonMode[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_LINE);
}

TEST_F(HudDrawing, EndScreenShowsTheWonPictureWithTheScoreOrTheLostPicture)
{
    Hud& ended = runningMatchHud();
    ended.brainHealth = 20;

    ended.drawEndScreen(1.0f);
    EXPECT_PRED2(sameColour, readPixel(width / 2, height / 2), winColour);
    // "100%" starts at (W/2 - 60, H/4): its first cell is a white "1".
    EXPECT_PRED2(sameColour, readPixel(width / 2 - 45, height / 4 + 15), hudFontColour);

    ended.drawEndScreen(0.0f);
    EXPECT_PRED2(sameColour, readPixel(width / 2, height / 2), loseColour);
    EXPECT_PRED2(sameColour, readPixel(width / 2 - 45, height / 4 + 15), loseColour) << "no score when lost";

    ended.drawEndScreen(-0.5f);
    EXPECT_PRED2(sameColour, readPixel(width / 2, height / 2), winColour) << "any non-zero value counts as won";
}

// Writes a 2 x 2 picture whose every texel stores `colour` with alpha 0.
void writeInvisiblePicture(const std::string& path, const Rgb& colour)
{
    Picture picture{2, 2, std::vector<std::uint8_t>(2 * 2 * 4, 0)}; // alpha stays 0
    for (std::size_t texel = 0; texel < picture.pixels.size(); texel += 4) {
        picture.pixels[texel] = static_cast<std::uint8_t>(colour.r);
        picture.pixels[texel + 1] = static_cast<std::uint8_t>(colour.g);
        picture.pixels[texel + 2] = static_cast<std::uint8_t>(colour.b);
    }
    ASSERT_TRUE(writePicture(path, picture)) << path;
}

float readDepth(int x, int y)
{
    float depth = -1.0f;
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

struct TransparencyCase {
    bool transparency;
    bool storedColoursShow; // the invisible texels are drawn in their stored colour
};

void PrintTo(const TransparencyCase& setting, std::ostream* out)
{
    *out << "transparency " << (setting.transparency ? "on" : "off");
}

class HudTransparency : public HudDrawing, public testing::WithParamInterface<TransparencyCase> {};

// While transparency is on, fully transparent texels of the pictures and the
// glyph atlas leave colour and depth alone; with it off nothing is blended and
// every texel is drawn as stored.
TEST_P(HudTransparency, FullyTransparentTexelsAreDrawnOnlyWithTransparencyOff)
{
    constexpr Rgb storedCoinColour = {0, 0, 255};
    constexpr Rgb storedGlyphColour = {0, 255, 0};
    constexpr Rgb background = {128, 128, 128};
    writeInvisiblePicture("Quillmoor/Content/Textures/Hud/coin.png", storedCoinColour);
    writeInvisiblePicture("Quillmoor/Content/Fonts/font1.png", storedGlyphColour);
    Hud& running = runningMatchHud();
    transparency = GetParam().transparency;
    glClearColor(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    running.draw();

    const bool shown = GetParam().storedColoursShow;
    // The coin icon is drawn with the depth test on, at the near plane.
    EXPECT_PRED2(sameColour, readPixel(width - 105, 45), shown ? storedCoinColour : background);
    EXPECT_FLOAT_EQ(readDepth(width - 105, 45), shown ? 0.0f : 1.0f);
    // The coin count's first cell at (W - 80, 25).
    EXPECT_PRED2(sameColour, readPixel(width - 65, 40), shown ? storedGlyphColour : background);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Settings, HudTransparency,
                         testing::Values(TransparencyCase{true, false}, TransparencyCase{false, true}));

class HudMissingFile : public HudDrawing, public testing::WithParamInterface<const char*> {};

TEST_P(HudMissingFile, LoadFails)
{
    removeGameFile(GetParam());
    hud = std::make_unique<Hud>();

    EXPECT_FALSE(hud->load());
}

INSTANTIATE_TEST_SUITE_P(Files, HudMissingFile,
                         testing::Values("Quillmoor/Content/Fonts/font1.png",
                                         "Quillmoor/Content/Fonts/font_message.png",
                                         "Quillmoor/Content/Textures/Hud/loadingScreen_4_3.png",
                                         "Quillmoor/Content/Textures/Hud/lose_4_3.png",
                                         "Quillmoor/Content/Textures/Hud/health.png",
                                         "Quillmoor/Content/Textures/Hud/help_4_3.png",
                                         "Quillmoor/Content/Textures/Hud/coin.png",
                                         "Quillmoor/Content/Textures/Hud/selection_none.png"));

} // namespace
