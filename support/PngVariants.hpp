#pragma once

#include <string>
#include <vector>

// The size of the pictures writePngVariants writes unless told otherwise, in
// pixels: odd, so that no row or Adam7 pass lines up with a byte or a block.
constexpr int pngVariantWidth = 13;
constexpr int pngVariantHeight = 7;

// Writes one small picture in every PNG colour type, bit depth and interlace
// into `directory`: grey 1/2/4/8/16, grey+alpha 8/16, palette 1/2/4/8 with
// and without a transparency chunk, RGB 8/16 and RGBA 8/16, each plain and
// Adam7. Colours, grey levels and alphas vary from pixel to pixel, each over
// its whole range. Returns the written files' paths.
std::vector<std::string> writePngVariants(const std::string& directory, int width = pngVariantWidth,
                                          int height = pngVariantHeight);

// The 8-bit RGBA pixels, top row first, that a file written by
// writePngVariants at that size holds; 16-bit samples are given by their high
// byte. Empty for a path that writePngVariants does not write.
std::vector<unsigned char> pngVariantRgba(const std::string& path, int width = pngVariantWidth,
                                          int height = pngVariantHeight);
