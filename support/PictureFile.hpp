#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The pixels of a picture file as 8-bit channels, RGB or RGBA, row after row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    int channels = 4;

    const std::uint8_t* at(int x, int y) const
    {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * channels];
    }
    int alpha(int x, int y) const { return at(x, y)[3]; }
    int luminance(int x, int y) const
    {
        const std::uint8_t* p = at(x, y);
        return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
    }
};

enum class PixelFormat { Rgb, Rgba };

// Which row comes first: the bottom one, as the game's textures and GL's
// pixel reads have it (y grows upwards), or the top one, as a screenshot is
// seen (y grows downwards).
enum class FirstRow { Bottom, Top };

// Decodes a picture file as the game does, into the format and row order
// asked for; nothing when the file is missing or cannot be decoded.
std::optional<Picture> readPicture(const std::string& path, PixelFormat format, FirstRow firstRow);

// Writes an RGBA picture whose bottom row comes first (as GL reads pixels) to
// a PNG file that shows it upright, replacing any file there; false when
// libpng cannot write it.
bool writePicture(const std::string& path, const Picture& picture);
