#pragma once

#include "hud/Hud.hpp"
#include "support/GameProcess.hpp"
#include "support/PictureFile.hpp"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// Recognising the HUD's full-screen pictures (title, help, won, lost) in
// screenshots of the game's window.

// Pictures are compared as the mean colour of each cell of a coarse grid, so
// that the scaling and texture filtering on the way to the window do not count.
constexpr int pictureGridColumns = 32;
constexpr int pictureGridRows = 18;
// Mean difference per channel (0 to 255) below which a window shows a picture;
// filtering of fine print keeps the help screen about 2 away from its file,
// the nearest other picture lies 7 or more away.
constexpr float samePictureLimit = 4.5f;

inline const std::string hudPictures = std::string(QUILLMOOR_SOURCE_DIR) + "/Quillmoor/Content/Textures/Hud/";

using CoarsePicture = std::vector<float>;

// Mean colours of the grid cells of an RGB picture of 8-bit channels, top
// row first.
inline CoarsePicture coarsePicture(const unsigned char* pixels, int width, int height)
{
    CoarsePicture cells(pictureGridColumns * pictureGridRows * 3, 0.0f);
    for (int row = 0; row < pictureGridRows; ++row) {
        for (int column = 0; column < pictureGridColumns; ++column) {
            const int x0 = column * width / pictureGridColumns;
            const int x1 = (column + 1) * width / pictureGridColumns;
            const int y0 = row * height / pictureGridRows;
            const int y1 = (row + 1) * height / pictureGridRows;
            float* cell = &cells[(row * pictureGridColumns + column) * 3];
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    for (int channel = 0; channel < 3; ++channel)
                        cell[channel] += pixels[(y * width + x) * 3 + channel];
                }
            }
            const float count = static_cast<float>((x1 - x0) * (y1 - y0));
            for (int channel = 0; channel < 3; ++channel)
                cell[channel] /= count;
        }
    }
    return cells;
}

// Mean colours of the grid cells of a PNG file, top row first; empty when the
// file cannot be read.
inline CoarsePicture coarsePicture(const std::string& path)
{
    const std::optional<Picture> picture = readPicture(path, PixelFormat::Rgb, FirstRow::Top);
    if (!picture)
        return {};
    return coarsePicture(picture->pixels.data(), picture->width, picture->height);
}

inline float meanDifference(const CoarsePicture& a, const CoarsePicture& b)
{
    if (a.empty() || a.size() != b.size())
        return std::numeric_limits<float>::infinity();
    float sum = 0.0f;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::fabs(a[i] - b[i]);
    return sum / static_cast<float>(a.size());
}

// Which full-screen picture the window shows: the closest of all of them,
// and how close it is.
struct ShownPicture {
    std::string name;
    float difference = std::numeric_limits<float>::infinity();
};

struct ScreenPicture {
    std::string name;
    CoarsePicture cells;
};

// Every full-screen picture of the HUD in both variants, read once.
inline const std::vector<ScreenPicture>& screenPictures()
{
    static const std::vector<ScreenPicture> pictures = [] {
        std::vector<ScreenPicture> all;
        for (const char* name : {"loadingScreen", "help", "win", "lose"}) {
            for (const char* variant : {"_16_9.png", "_4_3.png"}) {
                const std::string file = std::string(name) + variant;
                all.push_back({file, coarsePicture(hudPictures + file)});
            }
        }
        return all;
    }();
    return pictures;
}

inline ShownPicture closestScreenPicture(const CoarsePicture& window)
{
    ShownPicture closest;
    for (const ScreenPicture& picture : screenPictures()) {
        const float difference = meanDifference(window, picture.cells);
        if (difference < closest.difference)
            closest = {picture.name, difference};
    }
    return closest;
}

// Takes screenshots until the window shows the picture file `expected` or
// the time is up; returns what it showed last.
inline ShownPicture waitForPicture(GameProcess& game, const std::string& expected, double timeoutSeconds = 60.0)
{
    const auto start = std::chrono::steady_clock::now();
    ShownPicture shown;
    do {
        shown = closestScreenPicture(coarsePicture(game.screenshot("window")));
        if (shown.name == expected && shown.difference < samePictureLimit)
            break;
        pauseSeconds(0.5);
    } while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < timeoutSeconds);
    return shown;
}

// The file of the full-screen picture `name` that suits the game's window.
inline std::string screenPictureFor(GameProcess& game, const std::string& name)
{
    int width = 0;
    int height = 0;
    game.windowSize(width, height);
    return std::filesystem::path(fullScreenPicturePath(name, width, height)).filename().string();
}

// Waits until the game is in its loop on the title screen, showing the
// loading picture; loading the HUD takes a few seconds on a software renderer.
inline bool waitForTitleScreen(GameProcess& game)
{
    if (game.window() == 0)
        return false;
    const std::string title = screenPictureFor(game, "loadingScreen");
    const ShownPicture shown = waitForPicture(game, title);
    return shown.name == title && shown.difference < samePictureLimit;
}

// Starts the match with Space on the title screen and waits until the window
// shows the match instead of the loading picture. NOTE: the loading picture
// appears while the scene is still loading; keys pressed before the match
// shows would be dropped with everything else typed on the title screen.
inline bool startMatchAndWait(GameProcess& game, double timeoutSeconds = 60.0)
{
    if (!waitForTitleScreen(game))
        return false;
    const CoarsePicture title = coarsePicture(hudPictures + screenPictureFor(game, "loadingScreen"));
    game.tapKey("space");
    const auto start = std::chrono::steady_clock::now();
    do {
        if (meanDifference(coarsePicture(game.screenshot("window")), title) > samePictureLimit)
            return true;
        pauseSeconds(0.5);
    } while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < timeoutSeconds);
    return false;
}
