#pragma once

#include <string>
#include <vector>

// Writes one small picture (13×7, so that no row or Adam7 pass lines up with
// a byte or a block) in every PNG colour type, bit depth and interlace into
// `directory`: grey 1/2/4/8/16, grey+alpha 8/16, palette 1/2/4/8 with and
// without a transparency chunk, RGB 8/16 and RGBA 8/16, each plain and Adam7.
// Every pixel differs from its neighbours in colour (and in alpha where the
// type has it). Returns the written files' paths.
std::vector<std::string> writePngVariants(const std::string& directory);

// The 8-bit RGBA pixels, top row first, that a file written by
// writePngVariants holds; 16-bit samples are given by their high byte.
// Empty for a path that writePngVariants does not write.
std::vector<unsigned char> pngVariantRgba(const std::string& path);

// The size of every picture writePngVariants writes, in pixels.
constexpr int pngVariantWidth = 13;
constexpr int pngVariantHeight = 7;
