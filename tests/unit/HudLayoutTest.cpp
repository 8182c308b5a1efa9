/*
 * Checks the HUD's layout arithmetic without drawing anything: rectangles, text positions and
 * picture choices computed from the window size and game values. Coordinates are in pixels with y
 * growing upwards, so a larger y is nearer the top of the window. The parameterised test runs the
 * size-dependent functions over several windows; the others fix one rule each.
 */
#include "hud/Hud.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// ScreenRect lists in this file are written left, right, bottom, top. The comparison allows for
// float rounding, which a value such as 39.3 needs.
void expectRect(const ScreenRect& actual, const ScreenRect& expected)
{
    EXPECT_FLOAT_EQ(actual.left, expected.left);
    EXPECT_FLOAT_EQ(actual.right, expected.right);
    EXPECT_FLOAT_EQ(actual.bottom, expected.bottom);
    EXPECT_FLOAT_EQ(actual.top, expected.top);
}

void expectText(const HudText& actual, const std::string& text, int x, int y, int size)
{
    EXPECT_EQ(actual.text, text);
    EXPECT_EQ(actual.x, x) << text;
    EXPECT_EQ(actual.y, y) << text;
    EXPECT_EQ(actual.size, size) << text;
}

struct WindowCase {
    int width;
    int height;
    bool widescreen;
    const char* loadingPicture;
    ScreenRect coin;
    ScreenRect crosshair;
};

// GoogleTest finds this by the argument's type and uses it to show a failing parameter as a size;
// otherwise it would print the struct's raw bytes.
void PrintTo(const WindowCase& window, std::ostream* out)
{
    *out << window.width << " x " << window.height;
}

class HudWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(HudWindow, PicturesAndRectanglesFollowTheWindowSize)
{
    const WindowCase window = GetParam();

    EXPECT_EQ(useWidescreenPictures(window.width, window.height), window.widescreen);
    EXPECT_EQ(fullScreenPicturePath("loadingScreen", window.width, window.height), window.loadingPicture);
    expectRect(fullWindowRect(window.width, window.height),
               {0.0f, static_cast<float>(window.width), 0.0f, static_cast<float>(window.height)});
    expectRect(coinRect(window.width), window.coin);
    expectRect(crosshairRect(window.width, window.height), window.crosshair);
}

// The coin is 50 pixels square, 80 from the right edge and 20 from the bottom: 1280 - 80 = 1200.
// The crosshair is 64 pixels square, centred across the window, with its bottom 40 pixels below
// mid-height: 720 / 2 - 40 = 320.
INSTANTIATE_TEST_SUITE_P(
    Sizes, HudWindow,
    testing::Values(
        WindowCase{1280, 720, true, "./Quillmoor/Content/Textures/Hud/loadingScreen_16_9.png",
                   {1150, 1200, 20, 70}, {608, 672, 320, 384}},
        WindowCase{1280, 800, false, "./Quillmoor/Content/Textures/Hud/loadingScreen_4_3.png",
                   {1150, 1200, 20, 70}, {608, 672, 360, 424}},
        WindowCase{1024, 768, false, "./Quillmoor/Content/Textures/Hud/loadingScreen_4_3.png",
                   {894, 944, 20, 70}, {480, 544, 344, 408}},
        // An odd width puts the crosshair on half pixels.
        WindowCase{1025, 600, false, "./Quillmoor/Content/Textures/Hud/loadingScreen_4_3.png",
                   {895, 945, 20, 70}, {480.5f, 544.5f, 260, 324}}));

TEST(HudLayout, OnlyTheExactSixteenByNineAspectGetsTheWidePictures)
{
    EXPECT_TRUE(useWidescreenPictures(1920, 1080));
    EXPECT_TRUE(useWidescreenPictures(2560, 1440));
    // 1366 x 768 is sold as 16:9 but is not exactly 16:9.
    EXPECT_FALSE(useWidescreenPictures(1366, 768));
    EXPECT_FALSE(useWidescreenPictures(1920, 1200));
    EXPECT_EQ(fullScreenPicturePath("help", 1920, 1080), "./Quillmoor/Content/Textures/Hud/help_16_9.png");
    EXPECT_EQ(fullScreenPicturePath("lose", 1280, 1024), "./Quillmoor/Content/Textures/Hud/lose_4_3.png");
}

TEST(HudLayout, HealthFillIsSqueezedToTheHealthLeft)
{
    // The fill is 206 pixels high at full health and shrinks towards its bottom at 29: for 10 of
    // 20 the top is 29 + 103 = 132, for 1 of 20 it is 29 + 10.3 = 39.3. At zero health the
    // rectangle has no height.
    expectRect(healthFillRect(20, 20), {43, 85, 29, 235});
    expectRect(healthFillRect(10, 20), {43, 85, 29, 132});
    expectRect(healthFillRect(1, 20), {43, 85, 29, 39.3f});
    expectRect(healthFillRect(0, 20), {43, 85, 29, 29});
}

TEST(HudLayout, SelectionPictureFollowsTheTrapSlot)
{
    EXPECT_EQ(selectionPictureIndex(0), 0);
    EXPECT_EQ(selectionPictureIndex(1), 1);
    EXPECT_EQ(selectionPictureIndex(2), 2);
    EXPECT_EQ(selectionPictureIndex(3), 3);
    // Slot -1 shares the picture of slot 3.
    EXPECT_EQ(selectionPictureIndex(-1), 3);
}

TEST(HudLayout, LargeTextsAreCentredByTheirLength)
{
    // Each character counts as half the text size, 15 pixels, to either side of the middle: nine
    // characters start at 640 - 9 * 15 = 505.
    expectText(waveCounterText(3, 10, 1280, 720), "Wave 3/10", 505, 670, 30);
    expectText(waveCounterText(10, 10, 1024, 768), "Wave 10/10", 362, 718, 30);
    expectText(messageText("BOSS in 7", 1280, 720), "BOSS in 7", 505, 560, 30);
    // An odd window width centres on the truncated half.
    expectText(messageText("Wave in 10", 1025, 600), "Wave in 10", 362, 500, 30);
    expectText(messageText("", 1280, 720), "", 640, 560, 30);
    // The count is not centred: it starts at x = 1200, the right edge of the coin picture at this
    // width.
    expectText(coinCountText(17, 1280), "17", 1200, 25, 30);
}

TEST(HudLayout, StatisticsLinesStackBelowTheTopLeftCorner)
{
    const std::vector<HudText> lines = statisticsTexts(60, 1234, 720);
    ASSERT_EQ(lines.size(), 3u);
    expectText(lines[0], "FPS: 60", 5, 700, 15);
    expectText(lines[1], "Frametime: 16.6667 ms", 5, 680, 15);
    expectText(lines[2], "Triangles: 1234", 5, 660, 15);

    // The frame time is 1000 / FPS in floating point, so a rate of zero, as before the first
    // count, prints as inf instead of failing.
    EXPECT_EQ(statisticsTexts(0, 0, 720)[1].text, "Frametime: inf ms");
    EXPECT_EQ(statisticsTexts(1000, 0, 720)[1].text, "Frametime: 1 ms");
    EXPECT_EQ(statisticsTexts(7, 0, 720)[1].text, "Frametime: 142.857 ms");
}

TEST(HudLayout, ScoreIsTheTruncatedHealthPercentage)
{
    // Health adds to a base of 50%, at 2.5% a point: 1 gives 52.5, cut to 52. Unlike the messages
    // above, the text starts 60 pixels left of the middle whatever its length. Its y is a
    // truncated quarter of the height: 766 / 4 gives 191.
    expectText(scoreText(20, 1280, 720), "100%", 580, 180, 30);
    expectText(scoreText(1, 1280, 720), "52%", 580, 180, 30);
    expectText(scoreText(0, 1024, 766), "50%", 452, 191, 30);
}

} // namespace
