#pragma once

#include "content/PictureFiles.hpp"

#include <string>

// Decodes a PNG file with libpng into 8-bit rows of `channels` (3 or 4),
// bottom or top row first: every colour type and bit depth, interlaced or
// not, with palette transparency as alpha and 16-bit samples cut to their
// high byte. The Windows build decodes its pictures with it; the Debian
// build has it too, so that tests can hold it against the image library.
DecodedPicture decodePngPicture(const std::string& path, int channels, bool bottomRowFirst);
