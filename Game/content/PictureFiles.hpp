#pragma once

#include <string>
#include <vector>

// One picture file decoded to 8-bit RGBA rows, bottom row first, as the GL
// takes them. `loaded` is false when the file could not be read or decoded.
struct DecodedPicture {
    bool loaded = false;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// Reads and decodes one PNG file now with libpng into 8-bit rows of
// `channels` (3 for RGB, 4 for RGBA), bottom or top row first: every colour
// type and bit depth, interlaced or not, with palette transparency as alpha
// and 16-bit samples cut to their high byte. Callable from any thread; the
// game's pictures are all PNG files.
DecodedPicture decodePicture(const std::string& path, int channels, bool bottomRowFirst);
// The same as the GL takes it: RGBA, bottom row first.
inline DecodedPicture decodePicture(const std::string& path)
{
    return decodePicture(path, 4, true);
}
