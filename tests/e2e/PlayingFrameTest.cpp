#include "support/GameProcess.hpp"
#include "support/PictureFile.hpp"
#include "support/ScreenPictures.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A screenshot's pixels, 8-bit RGB, top row first; empty when it cannot be read.
Picture readShot(const std::string& path)
{
    return readPicture(path, PixelFormat::Rgb, FirstRow::Top).value_or(Picture{});
}

using ColourTest = std::function<bool(int r, int g, int b)>;

// Colours of the world and the HUD as the game's content paints them.
const ColourTest brainPink = [](int r, int g, int b) { return r > g + 50 && b > g && r > b; };
const ColourTest grassGreen = [](int r, int g, int b) { return g > r + 15 && g > b + 5; };
const ColourTest nightSky = [](int r, int g, int b) { return b > g + 20 && r > g; };
const ColourTest coinGold = [](int r, int g, int b) { return r > 200 && g > 150 && b < 90; };
// The window's clear colour, which shows only where nothing covers it.
const ColourTest clearColour = [](int r, int g, int b) { return r == 0 && g == 0 && b == 102; };

// Share of the pixels of a region (fractions of the window, left, right,
// top, bottom) that pass the colour test.
float share(const Picture& shot, const ColourTest& test, float left, float right, float top, float bottom)
{
    const int x0 = int(left * shot.width);
    const int x1 = int(right * shot.width);
    const int y0 = int(top * shot.height);
    const int y1 = int(bottom * shot.height);
    int hits = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = &shot.pixels[(size_t(y) * shot.width + x) * 3];
            hits += test(p[0], p[1], p[2]) ? 1 : 0;
        }
    }
    const int count = (x1 - x0) * (y1 - y0);
    return count > 0 ? float(hits) / float(count) : 0.0f;
}

// Mean difference per channel (0 to 255) of the world part of two shots,
// the window without its lower quarter where the HUD's panels sit.
float worldDifference(const Picture& a, const Picture& b)
{
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return 0.0f;
    const size_t end = size_t(a.width) * size_t(a.height * 3 / 4) * 3;
    long sum = 0;
    for (size_t i = 0; i < end; ++i)
        sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    return float(sum) / float(end);
}

// Screenshots once a second until the world part of two in a row barely
// differs: the player starts above the brain and falls onto it first, which
// takes a while at a software renderer's frame rate (the physics advances at
// most 1/60 s per frame). Returns the last shot.
Picture waitForStillView(GameProcess& game, double timeoutSeconds = 90.0)
{
    constexpr float stillDifference = 1.5f;
    Picture previous = readShot(game.screenshot("settling"));
    for (double waited = 0.0; waited < timeoutSeconds; waited += 1.0) {
        pauseSeconds(1.0);
        Picture current = readShot(game.screenshot("settling"));
        const bool still = worldDifference(previous, current) < stillDifference;
        previous = std::move(current);
        if (still)
            break;
    }
    return previous;
}

// One match in a 1024 × 576 window, looked at the way a player does: the
// mouse tilts the view down over the player, who stands on the brain. The
// window is small enough for a quick software renderer and large enough that
// the HUD's panels leave the brain in sight. One test walks through it all,
// since every start loads the whole game.
TEST(PlayingFrame, ShowsTheArenaTheBrainAndTheHudWalksAndTurnsToWireframe)
{
    GameProcess game(std::string("width=1024;\nheight=576;\n"));
    ASSERT_TRUE(startMatchAndWait(game)) << game.standardError();
    game.moveMouse(0, 150);
    const Picture standing = waitForStillView(game);
    const auto shoot = [&game](const std::string& name) { return readShot(game.screenshot(name)); };

    {
        SCOPED_TRACE("the playing frame");
        ASSERT_EQ(standing.width, 1024);
        EXPECT_GT(share(standing, nightSky, 0.0f, 1.0f, 0.0f, 0.12f), 0.8f) << "the sky above the arena";
        EXPECT_GT(share(standing, grassGreen, 0.0f, 1.0f, 0.55f, 0.85f), 0.15f) << "the arena's lawns";
        EXPECT_GT(share(standing, brainPink, 0.38f, 0.62f, 0.85f, 1.0f), 0.1f) << "the brain below the player";
        EXPECT_GT(share(standing, coinGold, 0.88f, 0.96f, 0.88f, 0.98f), 0.05f) << "the HUD's coin count";
        EXPECT_EQ(share(standing, clearColour, 0.0f, 1.0f, 0.0f, 1.0f), 0.0f) << "nothing left uncovered";
    }
    {
        SCOPED_TRACE("holding W");
        const Picture idle = shoot("idle");
        game.pressKey("w");
        pauseSeconds(1.0);
        game.releaseKey("w");
        pauseSeconds(0.5);
        const Picture walked = shoot("walked");
        EXPECT_GT(worldDifference(idle, walked), 3.0f * worldDifference(standing, idle) + 5.0f)
            << "a second of walking changes the view far more than standing still";
    }
    {
        SCOPED_TRACE("F3");
        game.tapKey("F3");
        ASSERT_TRUE(game.waitForOutput("[SETTING]: Wireframe ON\n"));
        pauseSeconds(1.0);
        const Picture wireframe = shoot("wireframe");
        EXPECT_GT(share(wireframe, clearColour, 0.0f, 1.0f, 0.0f, 0.75f), 0.3f)
            << "between the lines the clear colour shows";

        game.tapKey("F3");
        ASSERT_TRUE(game.waitForOutput("[SETTING]: Wireframe OFF\n"));
        pauseSeconds(1.0);
        const Picture filled = shoot("filled");
        EXPECT_EQ(share(filled, clearColour, 0.0f, 1.0f, 0.0f, 1.0f), 0.0f);
        EXPECT_GT(share(filled, nightSky, 0.0f, 1.0f, 0.0f, 0.12f), 0.8f);
    }

    game.tapKey("Escape");
    EXPECT_EQ(game.waitForExit(), 0);
}

} // namespace
