#include "hud/Hud.hpp"

#include "base/ContentPaths.hpp"
#include "base/DebugTrace.hpp"
#include "base/ScreenSize.hpp"
#include "base/Settings.hpp"
#include "base/TrapTypes.hpp"
#include "render/RenderState.hpp"
#include "render/Texture.hpp"
#include "render/WindowTarget.hpp"

#include <sstream>

namespace {

const std::string hudPictureFolder = contentPath("Textures/Hud/");

constexpr float widescreenAspect = 1.7777778f; // the float nearest 16/9

constexpr int quadVertexCount = 6;
constexpr int largeTextSize = 30;     // pixels a cell: wave counter, coins, message, score
constexpr int statisticsTextSize = 15;

// Fixed rectangles, in window pixels.
constexpr ScreenRect healthbarRect = {15.0f, 115.0f, 5.0f, 305.0f};
constexpr ScreenRect selectionRect = {100.0f, 450.0f, 4.0f, 121.0f};
constexpr float healthFillLeft = 43.0f;
constexpr float healthFillRight = 85.0f;
constexpr float healthFillBottom = 29.0f;
constexpr float healthFillFullHeight = 206.0f;

// x of the first cell that centres a text of `length` large cells.
int centredTextX(int width, std::size_t length)
{
    return width / 2 - largeTextSize / 2 * static_cast<int>(length);
}

void print(Font& font, const HudText& line)
{
    font.printText(line.x, line.y, line.size, line.text);
}

// One picture of the HUD: its file, the field it is loaded into and the trace
// line once it has loaded.
struct HudPicture {
    const char* name;        // below the HUD's folder; a full-screen picture's name without its variant
    bool fullScreen;         // comes in the 16:9 and the 4:3 variant
    std::unique_ptr<Texture> Hud::*texture; // null: the next trap-selection picture
    const char* loadedTrace; // null when no trace line follows
};

// The title picture is loaded first, on its own, so that it shows while the
// rest loads: the fonts' atlases, then the match's pictures in their order.
// The start's read-ahead decodes them in the same order (hudPicturePaths).
const HudPicture titlePicture = {"loadingScreen", true, &Hud::loadingTexture, nullptr};

// The match's pictures, with the trap-selection bar last: the books' slot,
// every trap type's slot in table order, and the bar with no slot.
std::vector<HudPicture> matchPictures()
{
    std::vector<HudPicture> pictures = {
        {"win", true, &Hud::winTexture, nullptr},
        {"lose", true, &Hud::loseTexture, nullptr},
        {"healthbar.png", false, &Hud::healthbarTexture, "Healthbar Texture loaded!"},
        {"health.png", false, &Hud::healthTexture, "Health Texture loaded!"},
        {"help", true, &Hud::helpTexture, "Help Texture loaded!"},
        {"crosshair.png", false, &Hud::crosshairTexture, "Crosshair Texture loaded!"},
        {"coin.png", false, &Hud::coinTexture, "Ressource Texture loaded!"},
        {"selection_1.png", false, nullptr, nullptr},
    };
    for (const TrapType& type : trapTypes())
        pictures.push_back({type.selectionPicture, false, nullptr, nullptr});
    pictures.push_back({"selection_none.png", false, nullptr, "Trap Selection Texture loaded!"});
    return pictures;
}

std::string hudPicturePath(const HudPicture& picture, int width, int height)
{
    return picture.fullScreen ? fullScreenPicturePath(picture.name, width, height) : hudPictureFolder + picture.name;
}

// Creates the picture's texture in its field of `hud` and loads it.
bool loadHudPicture(Hud& hud, const HudPicture& picture, ContentReader& files)
{
    std::unique_ptr<Texture>& texture =
        picture.texture != nullptr ? hud.*picture.texture : hud.selectionTextures.emplace_back();
    texture = std::make_unique<Texture>(hudPicturePath(picture, screenWidth, screenHeight));
    if (!texture->load(files))
        return false;
    if (picture.loadedTrace != nullptr)
        debugTrace(picture.loadedTrace);
    return true;
}

} // namespace

bool useWidescreenPictures(int width, int height)
{
    return static_cast<float>(width) / static_cast<float>(height) == widescreenAspect;
}

std::string fullScreenPicturePath(const std::string& name, int width, int height)
{
    const char* variant = useWidescreenPictures(width, height) ? "_16_9.png" : "_4_3.png";
    return hudPictureFolder + name + variant;
}

std::vector<std::string> hudPicturePaths(int width, int height)
{
    std::vector<std::string> paths = {hudPicturePath(titlePicture, width, height)};
    paths.insert(paths.end(), std::begin(fontAtlasPaths), std::end(fontAtlasPaths));
    for (const HudPicture& picture : matchPictures())
        paths.push_back(hudPicturePath(picture, width, height));
    return paths;
}

ScreenRect fullWindowRect(int width, int height)
{
    return {0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height)};
}

ScreenRect healthFillRect(int brainHealth, int maxBrainHealth)
{
    // NOTE: the fill picture is squeezed to the health left, not cut.
    const float ratio = static_cast<float>(brainHealth) / static_cast<float>(maxBrainHealth);
    return {healthFillLeft, healthFillRight, healthFillBottom, healthFillBottom + healthFillFullHeight * ratio};
}

ScreenRect coinRect(int width)
{
    return {static_cast<float>(width - 130), static_cast<float>(width - 80), 20.0f, 70.0f};
}

ScreenRect crosshairRect(int width, int height)
{
    const float centreX = static_cast<float>(width) * 0.5f;
    const float centreY = static_cast<float>(height) * 0.5f;
    return {centreX - 32.0f, centreX + 32.0f, centreY - 40.0f, centreY + 24.0f};
}

int selectionPictureIndex(int selection)
{
    const int nonePicture = static_cast<int>(trapTypes().size()) + 1;
    return selection == SlotBooks || trapTypeInSlot(selection) != nullptr ? selection : nonePicture;
}

HudText waveCounterText(int wave, int waveCount, int width, int height)
{
    const std::string text = "Wave " + std::to_string(wave) + "/" + std::to_string(waveCount);
    return {text, centredTextX(width, text.size()), height - 50, largeTextSize};
}

HudText coinCountText(int coins, int width)
{
    return {std::to_string(coins), width - 80, 25, largeTextSize};
}

HudText messageText(const std::string& message, int width, int height)
{
    return {message, centredTextX(width, message.size()), height / 2 + 200, largeTextSize};
}

std::vector<HudText> statisticsTexts(int fps, int triangles, int height)
{
    // NOTE: in the first second the frame rate is still 0 and the frame time
    // reads "inf".
    std::ostringstream frameTimeLine;
    frameTimeLine << "Frametime: " << 1000.0f / static_cast<float>(fps) << " ms";
    return {
        {"FPS: " + std::to_string(fps), 5, height - 20, statisticsTextSize},
        {frameTimeLine.str(), 5, height - 40, statisticsTextSize},
        {"Triangles: " + std::to_string(triangles), 5, height - 60, statisticsTextSize},
    };
}

HudText scoreText(int brainHealth, int width, int height)
{
    const int percent = static_cast<int>(static_cast<float>(brainHealth) * 2.5f + 50.0f);
    return {std::to_string(percent) + "%", width / 2 - 60, height / 4, largeTextSize};
}

Hud::Hud() : vao(VertexArray::generate()) {}

Hud::~Hud() = default;

bool Hud::load(ContentReader& files)
{
    return loadTitle(files) && loadMatchPictures(files);
}

bool Hud::loadTitle(ContentReader& files)
{
    program = loadFontProgram(uniforms);

    appendQuad(quadUVs, {0.0f, 1.0f, 0.0f, 1.0f});
    uvBuffer = Buffer::generate();
    uploadScreenVertices(uvBuffer, quadUVs);
    buildQuadBuffer(screenBuffer, screenVertices, fullWindowRect(screenWidth, screenHeight));

    return loadHudPicture(*this, titlePicture, files);
}

bool Hud::loadMatchPictures(ContentReader& files)
{
    hudFont = std::make_unique<Font>();
    messageFont = std::make_unique<Font>();
    if (!hudFont->init(0, files) || !messageFont->init(1, files))
        return false;

    for (const HudPicture& picture : matchPictures()) {
        if (!loadHudPicture(*this, picture, files))
            return false;
    }

    buildQuadBuffer(healthbarBuffer, healthbarVertices, healthbarRect);
    healthBuffer = Buffer::generate();
    buildQuadBuffer(crosshairBuffer, crosshairVertices, crosshairRect(screenWidth, screenHeight));
    buildQuadBuffer(coinBuffer, coinVertices, coinRect(screenWidth));
    buildQuadBuffer(selectionBuffer, selectionVertices, selectionRect);
    return true;
}

// The quads other than the health fill never change: the window size is fixed
// for the whole run.
void Hud::buildQuadBuffer(Buffer& buffer, std::vector<glm::vec2>& vertices, const ScreenRect& rect)
{
    buffer = Buffer::generate();
    appendQuad(vertices, rect);
    uploadScreenVertices(buffer, vertices);
}

void Hud::bindQuad(GLuint positionBuffer, Texture& texture)
{
    glUseProgram(program);
    sendScreenUniforms(uniforms);
    texture.bind(GL_TEXTURE0 + hudTextureUnit);
    pointScreenAttributes(positionBuffer, uvBuffer);
}

void Hud::drawQuad(GLuint positionBuffer, Texture& texture, bool depthTestOff)
{
    bindQuad(positionBuffer, texture);
    drawScreenTriangles(quadVertexCount, depthTestOff);
}

// Setup render state: the window's framebuffer, the HUD's vertex array, the
// pictures on unit 2; each element sets its own blending (while transparency
// is on) and depth test around its draw (drawScreenTriangles).
void Hud::setupRenderState()
{
    bindWindowFramebuffer();
    glBindVertexArray(vao);
}

// Puts back what every HUD draw promises: no vertex array bound and unit 0
// active, the unit the model draws and the texture loads start from.
void Hud::restoreRenderState()
{
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}

void Hud::draw()
{
    // Setup render state, plus filled polygons even in wireframe mode; the
    // depth test is off around the texts, the health fill, the crosshair and
    // the help picture.
    setupRenderState();
    if (wireframe)
        drawPolygonsAsWireframe(false);

    if (helpShown) {
        drawQuad(screenBuffer, *helpTexture, true);
    } else {
        print(*hudFont, waveCounterText(wave, waveCount, screenWidth, screenHeight));
        drawHealthGauge();
        drawQuad(coinBuffer, *coinTexture, false);
        print(*hudFont, coinCountText(coins, screenWidth));
        drawQuad(crosshairBuffer, *crosshairTexture, true);
        drawQuad(selectionBuffer, *selectionTextures[selectionPictureIndex(selectedTrap)], false);
        if (message != " ")
            print(*messageFont, messageText(message, screenWidth, screenHeight));
        if (showFrames)
            drawStatistics();
    }

    if (wireframe)
        drawPolygonsAsWireframe(true);
    restoreRenderState();
}

// The fill is rebuilt for this frame's health, then the frame is drawn over it.
void Hud::drawHealthGauge()
{
    appendQuad(healthVertices, healthFillRect(brainHealth, maxBrainHealth));
    uploadScreenVertices(healthBuffer, healthVertices);
    drawQuad(healthBuffer, *healthTexture, true);
    healthVertices.clear();

    drawQuad(healthbarBuffer, *healthbarTexture, false);
}

void Hud::drawStatistics()
{
    for (const HudText& line : statisticsTexts(framesPerSecond, triangleCount, screenHeight))
        print(*hudFont, line);
}

void Hud::drawLoadingScreen()
{
    // Setup render state, with no depth test during the draw (on afterwards)
    // and the polygon mode as set.
    setupRenderState();
    drawQuad(screenBuffer, *loadingTexture, true);
    restoreRenderState();
}

void Hud::releaseTitlePicture()
{
    loadingTexture.reset();
}

void Hud::drawEndScreen(float victory)
{
    // Render state: as drawLoadingScreen; the score is drawn over the won picture.
    const bool won = victory != 0.0f;
    setupRenderState();
    drawQuad(screenBuffer, won ? *winTexture : *loseTexture, true);
    if (won)
        print(*hudFont, scoreText(brainHealth, screenWidth, screenHeight));
    restoreRenderState();
}
