#include "support/GameProcess.hpp"
#include "support/PictureFile.hpp"
#include "support/ScreenPictures.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace {

// Pixels of the line program's bright green (0.2, 1.0, 0.3) in a screenshot,
// with room for the edge smoothing of multisampling.
int wireframePixels(const std::string& path)
{
    const std::optional<Picture> shot = readPicture(path, PixelFormat::Rgb, FirstRow::Top);
    if (!shot)
        return 0;
    int count = 0;
    for (std::size_t i = 0; i < shot->pixels.size(); i += 3) {
        const int r = shot->pixels[i], g = shot->pixels[i + 1], b = shot->pixels[i + 2];
        count += g > 200 && r < 110 && b < 130 ? 1 : 0;
    }
    return count;
}

int countOf(const std::string& text, const std::string& line)
{
    int count = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

// Takes screenshots until at least `wanted` wireframe pixels show or the
// time is up; returns the last count.
int waitForWireframePixels(GameProcess& game, int wanted, double timeoutSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    int pixels = 0;
    do {
        pixels = wireframePixels(game.screenshot("window"));
        if (pixels >= wanted)
            break;
        pauseSeconds(1.0);
    } while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < timeoutSeconds);
    return pixels;
}

// The boxes of the first wave's enemies show as lines once they walk in view.
// NOTE: the level's triangle meshes reach the drawer as triangles, which it
// leaves out, so the floor and walls show no lines.
TEST(PhysicsWireframes, F12OverARunningMatchDrawsTheShapesAsLines)
{
    constexpr int clearlyShown = 100; // pixels at 640 x 360
    GameProcess game(std::string("width=640;\nheight=360;\n"));
    // The title shows while the scene loads; F12 counts once the match runs.
    ASSERT_TRUE(startMatchAndWait(game)) << game.standardError();
    pauseSeconds(2.0);
    const int before = wireframePixels(game.screenshot("before"));

    game.tapKey("F12");
    ASSERT_TRUE(game.waitForOutput("[SETTING]: Physics Debug Mode ON"));
    const int during = waitForWireframePixels(game, before + clearlyShown, 40.0);

    game.tapKey("F12");
    ASSERT_TRUE(game.waitForOutput("[SETTING]: Physics Debug Mode OFF"));
    pauseSeconds(2.0);
    const int after = wireframePixels(game.screenshot("after"));

    EXPECT_GE(during, before + clearlyShown) << before << " wireframe pixels before F12";
    EXPECT_LE(after, before + 5) << during << " wireframe pixels while on";
    game.tapKey("Escape");
    EXPECT_EQ(game.waitForExit(), 0);
    EXPECT_EQ(countOf(game.standardError(), "TURNED ON!\n"), 1);
    EXPECT_EQ(countOf(game.standardError(), "TURNED OFF!\n"), 1);
}

} // namespace
