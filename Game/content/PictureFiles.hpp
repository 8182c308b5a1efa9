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

// Reads and decodes one picture file now into 8-bit rows of `channels` (3 for
// RGB, 4 for RGBA), bottom or top row first. Callable from any thread: the
// image library serves one thread at a time.
DecodedPicture decodePicture(const std::string& path, int channels, bool bottomRowFirst);
// The same as the GL takes it: RGBA, bottom row first.
inline DecodedPicture decodePicture(const std::string& path)
{
    return decodePicture(path, 4, true);
}
