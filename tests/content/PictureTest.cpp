// The pictures the HUD, the particle effects and the fallback material load:
// present, decodable as the game decodes them, shaped for their rectangles,
// and transparent where the game draws them over the scene.
#include "content/PictureFiles.hpp"
#include "support/PictureFile.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace {

// Decodes the game's PNG files and checks size, alpha, brightness and pixel content without
// opening a window. The tests on single pictures go through readPicture with names below the
// textures folder, while the last test walks the whole content tree with decodePicture and
// compares the result with a table of sizes and checksums. Pixels are addressed with y = 0 as the
// bottom row, so y grows upwards as in the HUD rectangles. The paths are relative, so the tests
// must run from the directory that holds Quillmoor. The tests share only constants and can run in
// any order.
const std::string textures = "Quillmoor/Content/Textures/";

// The alpha demanded of the four corner pixels: exactly 255 for Opaque, exactly 0 for Transparent.
enum class Edge { Opaque, Transparent };

struct PictureCase {
    const char* file;
    // Zero turns the shape check off, as for Hud/health.png.
    float aspect;  // width / height of the rectangle the game stretches it over
    Edge corners;
};

// GoogleTest finds this operator when it prints a parameter, so a failure names the picture
// instead of dumping the struct's bytes.
std::ostream& operator<<(std::ostream& out, const PictureCase& c) { return out << c.file; }

// The ratios are float divisions on purpose: 100 / 300 in integers would give 0 and silently
// switch the shape check off.
const PictureCase pictureCases[] = {
    {"white.png", 1.0f, Edge::Opaque},
    {"Hud/healthbar.png", 100.0f / 300.0f, Edge::Transparent},
    {"Hud/health.png", 0.0f, Edge::Opaque},
    {"Hud/coin.png", 1.0f, Edge::Transparent},
    {"Hud/crosshair.png", 1.0f, Edge::Transparent},
    {"Hud/selection_1.png", 350.0f / 117.0f, Edge::Transparent},
    {"Hud/selection_2.png", 350.0f / 117.0f, Edge::Transparent},
    {"Hud/selection_3.png", 350.0f / 117.0f, Edge::Transparent},
    {"Hud/selection_none.png", 350.0f / 117.0f, Edge::Transparent},
    {"Hud/help_16_9.png", 16.0f / 9.0f, Edge::Opaque},
    {"Hud/help_4_3.png", 4.0f / 3.0f, Edge::Opaque},
    {"Hud/loadingScreen_16_9.png", 16.0f / 9.0f, Edge::Opaque},
    {"Hud/loadingScreen_4_3.png", 4.0f / 3.0f, Edge::Opaque},
    {"Hud/win_16_9.png", 16.0f / 9.0f, Edge::Opaque},
    {"Hud/win_4_3.png", 4.0f / 3.0f, Edge::Opaque},
    {"Hud/lose_16_9.png", 16.0f / 9.0f, Edge::Opaque},
    {"Hud/lose_4_3.png", 4.0f / 3.0f, Edge::Opaque},
    {"Particles/particle_fire.png", 1.0f, Edge::Transparent},
    {"Particles/particle_smoke.png", 1.0f, Edge::Transparent},
};

class PictureFile : public testing::TestWithParam<PictureCase> {};

TEST_P(PictureFile, LoadsWithTheShapeOfItsRectangleAndTheRightCorners)
{
    const PictureCase& c = GetParam();
    auto picture = readPicture(textures + c.file, PixelFormat::Rgba, FirstRow::Bottom);
    ASSERT_TRUE(picture) << "cannot decode " << c.file;
    // Stops here on a zero width, since right would become -1 below and the corner reads would
    // leave the picture.
    ASSERT_GT(picture->width, 0);
    if (c.aspect > 0.0f) {
        // The tolerance is 1% of the ratio itself, so 16:9 (about 1.778) may be off by about 0.018
        // and a square by 0.01.
        EXPECT_NEAR(float(picture->width) / picture->height, c.aspect, c.aspect * 0.01f);
    }
    const int expected = c.corners == Edge::Opaque ? 255 : 0;
    const int right = picture->width - 1;
    const int top = picture->height - 1;
    // For a 100 x 300 picture these are (0,0), (99,0), (0,299) and (99,299). The first entry
    // spells out std::pair because the element type is deduced from it.
    for (auto [x, y] : {std::pair{0, 0}, {right, 0}, {0, top}, {right, top}}) {
        EXPECT_EQ(picture->alpha(x, y), expected) << "corner " << x << "," << y;
    }
}

// Runs the test once per row of the table, so a new picture needs only a new row.
INSTANTIATE_TEST_SUITE_P(Textures, PictureFile, testing::ValuesIn(pictureCases));

// The fill is drawn at x 43..85, y 29..235 under a frame drawn at x 15..115,
// y 5..305: the frame must be clear exactly there, and solid right around it.
TEST(HealthGauge, FrameIsClearExactlyOverTheFillAndSolidAroundIt)
{
    auto frame = readPicture(textures + "Hud/healthbar.png", PixelFormat::Rgba, FirstRow::Bottom);
    ASSERT_TRUE(frame);
    // Picture pixels per drawn unit. The frame is drawn 100 x 300 units large, so a 100 x 300 file
    // gives 1 and a file of twice that size gives 2.
    const float sx = frame->width / 100.0f;
    const float sy = frame->height / 300.0f;
    // The fill's edges relative to the frame's own corner: 43 - 15 = 28 and 85 - 15 = 70 across,
    // 29 - 5 = 24 and 235 - 5 = 230 upwards. Rounding keeps a product just below a whole number
    // from losing a pixel.
    const int left = int(std::lround(28 * sx)), right = int(std::lround(70 * sx));
    const int bottom = int(std::lround(24 * sy)), top = int(std::lround(230 * sy));

    // Counting first gives one failure with the number of bad pixels rather than one failure per
    // pixel.
    int visibleInWindow = 0;
    for (int y = bottom; y < top; ++y)
        for (int x = left; x < right; ++x)
            visibleInWindow += frame->alpha(x, y) != 0;
    EXPECT_EQ(visibleInWindow, 0);

    // The window is half-open, so at scale 1 it covers x 28 to 69 and y 24 to 229, and the rim
    // pixels are columns 27 and 70 and rows 23 and 230.
    for (int y = bottom; y < top; ++y) {
        EXPECT_EQ(frame->alpha(left - 1, y), 255) << "left rim at y " << y;
        EXPECT_EQ(frame->alpha(right, y), 255) << "right rim at y " << y;
    }
    for (int x = left; x < right; ++x) {
        EXPECT_EQ(frame->alpha(x, bottom - 1), 255) << "bottom rim at x " << x;
        EXPECT_EQ(frame->alpha(x, top), 255) << "top rim at x " << x;
    }
}

TEST(HealthGauge, FillIsOpaqueEverywhere)
{
    auto fill = readPicture(textures + "Hud/health.png", PixelFormat::Rgba, FirstRow::Bottom);
    ASSERT_TRUE(fill);
    // Starts at the highest 8-bit alpha, so a single pixel at 254 is enough to fail.
    int minimum = 255;
    for (int y = 0; y < fill->height; ++y)
        for (int x = 0; x < fill->width; ++x)
            minimum = std::min(minimum, fill->alpha(x, y));
    EXPECT_EQ(minimum, 255);
}

// The won picture gets the score printed at (W/2 - 60, H/4) in 30-pixel
// cells: the stretch around it must be plain, whatever the window size.
TEST(EndScreens, LeaveTheScoreSpotPlain)
{
    for (const char* file : {"Hud/win_16_9.png", "Hud/win_4_3.png", "Hud/lose_16_9.png",
                             "Hud/lose_4_3.png"}) {
        auto picture = readPicture(textures + file, PixelFormat::Rgba, FirstRow::Bottom);
        ASSERT_TRUE(picture) << file;
        const int w = picture->width, h = picture->height;
        // The extremes start the wrong way round so that the first pixel sets both.
        int darkest = 255, brightest = 0;
        // Fractions of the picture stand in for window pixels. In an 800-wide window the score
        // starts at 340, which is 0.425 of the width and just inside 0.42. A 1920 x 1080 picture
        // is sampled over rows 259 to 333.
        for (int y = int(0.24f * h); y < int(0.31f * h); ++y) {
            for (int x = int(0.42f * w); x < int(0.58f * w); ++x) {
                darkest = std::min(darkest, picture->luminance(x, y));
                brightest = std::max(brightest, picture->luminance(x, y));
            }
        }
        // A spread of 24 luminance steps still counts as plain, so 100 to 124 passes and 100 to
        // 125 fails.
        EXPECT_LE(brightest - darkest, 24) << file;
    }
}

// Particle sprites are square billboards: the sprite must fade out softly
// towards a fully transparent rim, with a dense middle.
TEST(ParticleSprites, FadeSoftlyToAClearRim)
{
    for (const char* file : {"Particles/particle_fire.png", "Particles/particle_smoke.png"}) {
        auto sprite = readPicture(textures + file, PixelFormat::Rgba, FirstRow::Bottom);
        ASSERT_TRUE(sprite) << file;
        const int w = sprite->width, h = sprite->height;
        // The highest alpha found on the four sides; one visible pixel there would show the
        // billboard's square outline.
        int rim = 0;
        for (int i = 0; i < w; ++i)
            rim = std::max({rim, sprite->alpha(i, 0), sprite->alpha(i, h - 1)});
        for (int i = 0; i < h; ++i)
            rim = std::max({rim, sprite->alpha(0, i), sprite->alpha(w - 1, i)});
        EXPECT_EQ(rim, 0) << file;
        EXPECT_GT(sprite->alpha(w / 2, h / 2), 128) << file;

        int partial = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                partial += sprite->alpha(x, y) > 0 && sprite->alpha(x, y) < 200;
        // A hard-edged disc has only alpha 0 and 255 and would count nothing. A 128 x 128 sprite
        // needs more than 2048 pixels with alpha from 1 to 199.
        EXPECT_GT(partial, w * h / 8) << file << ": edge is not soft";
    }
}

// Every picture of the content as the game decodes it (RGBA, bottom row
// first): its size and the CRC-32 of its pixels. Written from the decoder
// once it gave the same bytes for every one of them as DevIL, which decoded
// the Debian build's pictures before; a picture made anew needs its row
// again, which a failure prints.
struct KnownPicture {
    int width;
    int height;
    // Has the type zlib's crc32 returns, which also fits the %08lx that prints it.
    unsigned long pixelsCrc;
};

// Keys are paths below the content folder with forward slashes, and must match the file names in
// case too.
const std::map<std::string, KnownPicture> knownPictures = {
    {"Fonts/font1.png", {1024, 1024, 0xe574e1ad}},
    {"Fonts/font_message.png", {1024, 1024, 0x47d08aa5}},
    {"Models/Book/book.png", {256, 256, 0x559f2f87}},
    {"Models/Brain/brain.png", {512, 512, 0xe3de89db}},
    {"Models/Coin/coin.png", {256, 256, 0xf69ed512}},
    {"Models/Enemy/TV/tv.png", {256, 256, 0x3ca0d237}},
    {"Models/Enemy/ball/ball.png", {256, 256, 0x5171d29b}},
    {"Models/Enemy/boss/boss.png", {512, 512, 0x9e43ca46}},
    {"Models/Enemy/endboss/endboss.png", {512, 512, 0x0df02b3b}},
    {"Models/Enemy/iphone/iphone.png", {256, 256, 0x475562c1}},
    {"Models/Map/earth.png", {256, 256, 0x0d4a84a6}},
    {"Models/Map/grass_dark.png", {256, 256, 0x2da788a5}},
    {"Models/Map/grass_light.png", {256, 256, 0x5bbd0222}},
    {"Models/Map/lane.png", {256, 256, 0x4a011b7d}},
    {"Models/Map/paving.png", {256, 256, 0xca47767d}},
    {"Models/Map/plaza.png", {512, 512, 0x5ac1bf3b}},
    {"Models/Map/props.png", {512, 512, 0x38a9c1fc}},
    {"Models/Map/stone.png", {256, 256, 0x05bfe53a}},
    {"Models/Map/trim.png", {256, 256, 0x69f734b7}},
    {"Models/PU_Health/heart.png", {256, 256, 0xe7dcb233}},
    {"Models/PU_Kill/skull.png", {256, 256, 0x1840dda1}},
    {"Models/PU_Money/money.png", {256, 256, 0x3f77ae3a}},
    {"Models/Player/player.png", {512, 512, 0x08987c93}},
    {"Models/Skybox/sphere.png", {512, 512, 0xaf23151b}},
    {"Models/Trap_Dmg/trap_dmg.png", {256, 256, 0x09e33910}},
    {"Models/Trap_Slow/trap_slow.png", {256, 256, 0x39e31475}},
    {"Textures/Hud/coin.png", {64, 64, 0x1b73ce11}},
    {"Textures/Hud/crosshair.png", {64, 64, 0xe15b6324}},
    {"Textures/Hud/health.png", {64, 256, 0x8355b4c6}},
    {"Textures/Hud/healthbar.png", {100, 300, 0x470dae58}},
    {"Textures/Hud/help_16_9.png", {1920, 1080, 0x3edc0bf7}},
    {"Textures/Hud/help_4_3.png", {1440, 1080, 0x7d0c4b8b}},
    {"Textures/Hud/loadingScreen_16_9.png", {1920, 1080, 0xbb9e4259}},
    {"Textures/Hud/loadingScreen_4_3.png", {1440, 1080, 0x4438236b}},
    {"Textures/Hud/lose_16_9.png", {1920, 1080, 0xe19e2272}},
    {"Textures/Hud/lose_4_3.png", {1440, 1080, 0x7d466c5a}},
    {"Textures/Hud/selection_1.png", {350, 117, 0x5475bb47}},
    {"Textures/Hud/selection_2.png", {350, 117, 0x846fe382}},
    {"Textures/Hud/selection_3.png", {350, 117, 0x5b7548f2}},
    {"Textures/Hud/selection_none.png", {350, 117, 0x8f5d681a}},
    {"Textures/Hud/win_16_9.png", {1920, 1080, 0x015beb11}},
    {"Textures/Hud/win_4_3.png", {1440, 1080, 0x011cd8af}},
    {"Textures/Particles/particle_fire.png", {128, 128, 0x45d5f6b6}},
    {"Textures/Particles/particle_smoke.png", {128, 128, 0x94dbe797}},
    {"Textures/Skybox/moon_negx.png", {1024, 1024, 0xa5533c2b}},
    {"Textures/Skybox/moon_negy.png", {1024, 1024, 0x08aa995d}},
    {"Textures/Skybox/moon_negz.png", {1024, 1024, 0xa2716c9e}},
    {"Textures/Skybox/moon_posx.png", {1024, 1024, 0xb7dee2b8}},
    {"Textures/Skybox/moon_posy.png", {1024, 1024, 0x5ef077da}},
    {"Textures/Skybox/moon_posz.png", {1024, 1024, 0x50488817}},
    {"Textures/white.png", {4, 4, 0x0f6187ba}},
};

// The trailing slash matters: this string's length is what gets cut off each path to form the
// table key.
const std::string contentFolder = "Quillmoor/Content/";

// Formats a result as a line ready to paste into knownPictures, padding the checksum to eight
// digits, such as 0x0df02b3b.
std::string knownPictureRow(const std::string& name, const DecodedPicture& picture, unsigned long crc)
{
    char row[160];
    std::snprintf(row, sizeof row, "{\"%s\", {%d, %d, 0x%08lx}},", name.c_str(), picture.width, picture.height,
                  crc);
    return row;
}

TEST(ContentPictures, EachDecodesToItsKnownSizeAndPixels)
{
    // Names met on disk, kept for the reverse check after the loop.
    std::set<std::string> seen;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(contentFolder)) {
        if (entry.path().extension() != ".png")
            continue;
        // Turns Quillmoor/Content/Textures/white.png into Textures/white.png.
        const std::string name = entry.path().string().substr(contentFolder.size());
        seen.insert(name);
        const DecodedPicture picture = decodePicture(entry.path().string());
        // An undecodable file ends the whole test, so later files and the reverse check are not
        // reached.
        ASSERT_TRUE(picture.loaded) << name;
        // Covers the decoded pixels only, so recompressing a PNG without changing its pixels keeps
        // its row valid.
        const unsigned long crc = crc32(0, picture.pixels.data(), uInt(picture.pixels.size()));
        const auto known = knownPictures.find(name);
        // The end() test must come first, as it guards the dereferences after it. A picture
        // without a row therefore fails too, and its message supplies the row.
        const bool same = known != knownPictures.end() && known->second.width == picture.width &&
                          known->second.height == picture.height && known->second.pixelsCrc == crc;
        // Expecting rather than asserting lets one run print the rows of several changed pictures.
        EXPECT_TRUE(same) << name << " decodes as " << knownPictureRow(name, picture, crc);
    }
    // The other direction: a row whose file was deleted or renamed would otherwise go unnoticed.
    for (const auto& [name, known] : knownPictures)
        EXPECT_TRUE(seen.count(name)) << name << " is known but not in the content";
}

}  // namespace
