// The pictures the HUD, the particle effects and the fallback material load:
// present, decodable as the game decodes them, shaped for their rectangles,
// and transparent where the game draws them over the scene.
#include "support/PictureFile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const std::string textures = "Quillmoor/Content/Textures/";

enum class Edge { Opaque, Transparent };

struct PictureCase {
    const char* file;
    float aspect;  // width / height of the rectangle the game stretches it over
    Edge corners;
};

std::ostream& operator<<(std::ostream& out, const PictureCase& c) { return out << c.file; }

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
    ASSERT_GT(picture->width, 0);
    if (c.aspect > 0.0f) {
        EXPECT_NEAR(float(picture->width) / picture->height, c.aspect, c.aspect * 0.01f);
    }
    const int expected = c.corners == Edge::Opaque ? 255 : 0;
    const int right = picture->width - 1;
    const int top = picture->height - 1;
    for (auto [x, y] : {std::pair{0, 0}, {right, 0}, {0, top}, {right, top}}) {
        EXPECT_EQ(picture->alpha(x, y), expected) << "corner " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Textures, PictureFile, testing::ValuesIn(pictureCases));

// The fill is drawn at x 43..85, y 29..235 under a frame drawn at x 15..115,
// y 5..305: the frame must be clear exactly there, and solid right around it.
TEST(HealthGauge, FrameIsClearExactlyOverTheFillAndSolidAroundIt)
{
    auto frame = readPicture(textures + "Hud/healthbar.png", PixelFormat::Rgba, FirstRow::Bottom);
    ASSERT_TRUE(frame);
    const float sx = frame->width / 100.0f;
    const float sy = frame->height / 300.0f;
    const int left = int(std::lround(28 * sx)), right = int(std::lround(70 * sx));
    const int bottom = int(std::lround(24 * sy)), top = int(std::lround(230 * sy));

    int visibleInWindow = 0;
    for (int y = bottom; y < top; ++y)
        for (int x = left; x < right; ++x)
            visibleInWindow += frame->alpha(x, y) != 0;
    EXPECT_EQ(visibleInWindow, 0);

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
        int darkest = 255, brightest = 0;
        for (int y = int(0.24f * h); y < int(0.31f * h); ++y) {
            for (int x = int(0.42f * w); x < int(0.58f * w); ++x) {
                darkest = std::min(darkest, picture->luminance(x, y));
                brightest = std::max(brightest, picture->luminance(x, y));
            }
        }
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
        EXPECT_GT(partial, w * h / 8) << file << ": edge is not soft";
    }
}

}  // namespace
