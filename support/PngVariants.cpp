/*
 * Writes a table of PNG variants to disk through libpng and computes, without reading a file back,
 * the 8-bit RGBA pixels each one stands for. Both directions start from sampleAt, a pure function
 * of picture size, position, channel and bit depth, so the expected pixels need no decoder. When
 * writing, samples go through packedRow into writePngFile; when checking, through eightBit or the
 * palette functions into appendRgba. A change to the sample, palette or file name functions
 * reaches both sides at once, while a change to packing or 8-bit conversion touches one side
 * alone.
 */
#include "support/PngVariants.hpp"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

// One row of the table below; its name becomes the start of the file name, so names must be unique
// for pngVariantRgba to find the right entry.
struct PngVariant {
    const char* name;
    int colorType; // PNG_COLOR_TYPE_*
    int bitDepth;  // bits per sample (per palette index for the palette types)
    // Whether a tRNS chunk is written; read for the palette type alone.
    bool paletteTransparency;
};

// The order here is the order of the paths writePngVariants returns. A new entry must be a colour
// type and depth that PNG allows together, or libpng refuses the header and the write throws.
constexpr PngVariant variants[] = {
    {"grey-1", PNG_COLOR_TYPE_GRAY, 1, false},
    {"grey-2", PNG_COLOR_TYPE_GRAY, 2, false},
    {"grey-4", PNG_COLOR_TYPE_GRAY, 4, false},
    {"grey-8", PNG_COLOR_TYPE_GRAY, 8, false},
    {"grey-16", PNG_COLOR_TYPE_GRAY, 16, false},
    {"grey-alpha-8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
    {"grey-alpha-16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false},
    {"palette-1", PNG_COLOR_TYPE_PALETTE, 1, false},
    {"palette-2", PNG_COLOR_TYPE_PALETTE, 2, false},
    {"palette-4", PNG_COLOR_TYPE_PALETTE, 4, false},
    {"palette-8", PNG_COLOR_TYPE_PALETTE, 8, false},
    {"palette-1-trns", PNG_COLOR_TYPE_PALETTE, 1, true},
    {"palette-2-trns", PNG_COLOR_TYPE_PALETTE, 2, true},
    {"palette-4-trns", PNG_COLOR_TYPE_PALETTE, 4, true},
    {"palette-8-trns", PNG_COLOR_TYPE_PALETTE, 8, true},
    {"rgb-8", PNG_COLOR_TYPE_RGB, 8, false},
    {"rgb-16", PNG_COLOR_TYPE_RGB, 16, false},
    {"rgba-8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
    {"rgba-16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
};

const char* const adam7Suffix = "-adam7";

// Samples stored per pixel, which is not the number of colours seen: a palette pixel is one index.
int channelCount(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
    default: return 1; // grey, or an index into the palette
    }
}

// Largest value a sample can hold, for example 15 at 4 bits. For palette types it is also the last
// palette index.
unsigned maxSample(int bitDepth)
{
    return (1u << bitDepth) - 1u;
}

struct PictureSize {
    int width;
    int height;
};

// Sample `channel` of pixel (x, y), top row first, spread over the depth's
// whole range: each channel walks the pixels in its own order (by a step
// coprime to most sizes, and to 13 × 7 and 13 × 13), so colours, grey levels
// and alphas all vary and each one reaches both 0 and the maximum.
unsigned sampleAt(PictureSize size, int x, int y, int channel, int bitDepth)
{
    // One step per channel, so `channel` must be 0 to 3.
    constexpr unsigned steps[] = {37, 53, 71, 29};
    const unsigned pixelCount = unsigned(size.width * size.height);
    const unsigned pixel = unsigned(y * size.width + x);
    // As the step shares no factor with the pixel count, the ranks are a permutation of 0 to
    // pixelCount - 1. The offset of 17 per channel keeps the channels from all starting at 0 in
    // the first pixel.
    const unsigned rank = (pixel * steps[channel] + unsigned(channel) * 17u) % pixelCount;
    // A picture of one pixel has rank 0 only; dividing by 1 instead of 0 gives it the sample 0.
    const unsigned highestRank = pixelCount > 1 ? pixelCount - 1 : 1;
    // Scales with rounding to nearest. At 13 × 7 and 8 bits, pixel 1 of channel 0 has rank 37,
    // giving (37 * 255 + 45) / 90 = 105. At 16 bits the product stays within 32 bits for pictures
    // of up to 65536 pixels.
    return (rank * maxSample(bitDepth) + highestRank / 2) / highestRank;
}

// Palette entries: distinct colours; with transparency the first three
// quarters of the entries carry an alpha that falls from opaque, and the
// rest are left out of the chunk, so they stay opaque.
png_color paletteColour(unsigned entry)
{
    // The multipliers are odd, so within each channel no two of up to 256 entries share a value.
    // Entry 0 is (31, 200, 90) and entry 1 is (128, 1, 113).
    return png_color{png_byte((entry * 97 + 31) % 256), png_byte((entry * 57 + 200) % 256),
                     png_byte((entry * 23 + 90) % 256)};
}

unsigned transparentEntryCount(int bitDepth)
{
    const unsigned entries = 1u << bitDepth;
    // Integer division gives 3 of 4, 12 of 16 and 192 of 256 entries; at 1 bit nothing is
    // subtracted and both entries get an alpha.
    return entries - entries / 4;
}

// At 2 bits the entries get 255, 170, 85 and then 255 for the one outside the chunk; at 1 bit they
// get 255 and 0.
png_byte paletteAlpha(unsigned entry, int bitDepth)
{
    if (entry >= transparentEntryCount(bitDepth))
        return 255;
    return png_byte(255 - entry * 255 / maxSample(bitDepth));
}

// One row as the file stores it: samples packed most significant bit first
// below 8 bits, big-endian at 16.
std::vector<png_byte> packedRow(const PngVariant& variant, PictureSize size, int y)
{
    const int channels = channelCount(variant.colorType);
    const std::size_t bits = std::size_t(size.width) * std::size_t(channels) * std::size_t(variant.bitDepth);
    // Rounds up to whole bytes: 13 pixels of 1 bit take 2 bytes. The zero fill matters, as samples
    // below 8 bits are OR-ed in and the spare bits at the end stay 0.
    std::vector<png_byte> row((bits + 7) / 8, 0);
    std::size_t bit = 0;
    for (int x = 0; x < size.width; ++x) {
        for (int channel = 0; channel < channels; ++channel) {
            const unsigned sample = sampleAt(size, x, y, channel, variant.bitDepth);
            if (variant.bitDepth == 16) {
                row[bit / 8] = png_byte(sample >> 8);
                row[bit / 8 + 1] = png_byte(sample & 0xff);
            } else if (variant.bitDepth == 8) {
                row[bit / 8] = png_byte(sample);
            } else {
                // Depths 1, 2 and 4 divide 8, so a sample never straddles two bytes. At 2 bits the
                // third sample starts at bit 4 and is shifted left by 8 - 2 - 4 = 2.
                const int shift = 8 - variant.bitDepth - int(bit % 8);
                row[bit / 8] = png_byte(row[bit / 8] | (sample << shift));
            }
            bit += std::size_t(variant.bitDepth);
        }
    }
    return row;
}

std::vector<png_color> palette(int bitDepth)
{
    std::vector<png_color> colours;
    for (unsigned entry = 0; entry <= maxSample(bitDepth); ++entry)
        colours.push_back(paletteColour(entry));
    return colours;
}

// Holds just the leading entries, since a tRNS chunk may be shorter than the palette.
std::vector<png_byte> paletteAlphas(int bitDepth)
{
    std::vector<png_byte> alphas;
    for (unsigned entry = 0; entry < transparentEntryCount(bitDepth); ++entry)
        alphas.push_back(paletteAlpha(entry, bitDepth));
    return alphas;
}

// NOTE: libpng reports errors by longjmp to the setjmp below, so this
// function creates no object with a destructor; its caller owns the rows.
bool writePngFile(FILE* file, const PngVariant& variant, PictureSize size, bool adam7, png_bytepp rows,
                  const std::vector<png_color>& colours, const std::vector<png_byte>& alphas)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Also covers a failed png_create_write_struct, as `info` is null then too.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Must come before the first call that can report an error through it. Both pointers are set
    // earlier and left alone by the writing calls, so they are still valid when longjmp returns
    // here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(size.width), png_uint_32(size.height), variant.bitDepth, variant.colorType,
                 adam7 ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (variant.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, colours.data(), int(colours.size()));
        if (variant.paletteTransparency)
            png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    }
    // Writes the chunks that precede the image data, so header, palette and transparency must be
    // set by now.
    png_write_info(png, info);
    // png_write_image makes the seven Adam7 passes itself for an interlaced file.
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Owns everything writePngFile uses, including the palette vectors, which are built for each
// variant but used for palette types alone.
void writeVariant(const std::string& path, const PngVariant& variant, PictureSize size, bool adam7)
{
    std::vector<std::vector<png_byte>> rows;
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < size.height; ++y)
        rows.push_back(packedRow(variant, size, y));
    for (std::vector<png_byte>& row : rows)
        rowPointers.push_back(row.data());
    const std::vector<png_color> colours = palette(variant.bitDepth);
    const std::vector<png_byte> alphas = paletteAlphas(variant.bitDepth);

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot create " + path);
    const bool written = writePngFile(file, variant, size, adam7, rowPointers.data(), colours, alphas);
    // Closes the file before either failure can throw. The result counts because buffered data may
    // reach the disk only here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        throw std::runtime_error("cannot write " + path);
}

// Used for writing and for looking up, so the two agree, as in "grey-1.png" and
// "grey-1-adam7.png".
std::string variantFileName(const PngVariant& variant, bool adam7)
{
    return std::string(variant.name) + (adam7 ? adam7Suffix : "") + ".png";
}

// A sample of `bitDepth` bits as 8 bits: scaled up below 8, the high byte at 16.
unsigned char eightBit(unsigned sample, int bitDepth)
{
    if (bitDepth == 16)
        return static_cast<unsigned char>(sample >> 8);
    // Exact at each depth used, since 1, 3, 15 and 255 all divide 255: a 4-bit 9 becomes 153, and
    // 8-bit samples stay as they are.
    return static_cast<unsigned char>(sample * 255 / maxSample(bitDepth));
}

void appendRgba(std::vector<unsigned char>& rgba, const PngVariant& variant, PictureSize size, int x, int y)
{
    const int depth = variant.bitDepth;
    auto sample = [&](int channel) { return eightBit(sampleAt(size, x, y, channel, depth), depth); };
    switch (variant.colorType) {
    case PNG_COLOR_TYPE_GRAY:
        rgba.insert(rgba.end(), {sample(0), sample(0), sample(0), 255});
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        rgba.insert(rgba.end(), {sample(0), sample(0), sample(0), sample(1)});
        break;
    case PNG_COLOR_TYPE_PALETTE: {
        // The raw sample is the palette index here; scaling it with eightBit would pick the wrong
        // entry.
        const unsigned entry = sampleAt(size, x, y, 0, depth);
        const png_color colour = paletteColour(entry);
        const png_byte alpha = variant.paletteTransparency ? paletteAlpha(entry, depth) : png_byte(255);
        rgba.insert(rgba.end(), {colour.red, colour.green, colour.blue, alpha});
        break;
    }
    case PNG_COLOR_TYPE_RGB:
        rgba.insert(rgba.end(), {sample(0), sample(1), sample(2), 255});
        break;
    default:
        rgba.insert(rgba.end(), {sample(0), sample(1), sample(2), sample(3)});
        break;
    }
}

} // namespace

std::vector<std::string> writePngVariants(const std::string& directory, int width, int height)
{
    std::filesystem::create_directories(directory);
    std::vector<std::string> paths;
    for (const PngVariant& variant : variants) {
        // Each variant gives two neighbouring paths, plain first. The first file that fails throws
        // and ends the run, leaving the earlier files in place.
        for (const bool adam7 : {false, true}) {
            paths.push_back((std::filesystem::path(directory) / variantFileName(variant, adam7)).string());
            writeVariant(paths.back(), variant, {width, height}, adam7);
        }
    }
    return paths;
}

// Looks at the file name alone: the folder is ignored and the file need not exist. Width and
// height must be those used for writing, because the samples depend on them.
std::vector<unsigned char> pngVariantRgba(const std::string& path, int width, int height)
{
    const std::string fileName = std::filesystem::path(path).filename().string();
    for (const PngVariant& variant : variants) {
        // Interlacing changes the order of storage, not the pixels, so it matters only for
        // matching the name.
        for (const bool adam7 : {false, true}) {
            if (fileName != variantFileName(variant, adam7))
                continue;
            std::vector<unsigned char> rgba;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    appendRgba(rgba, variant, {width, height}, x, y);
            return rgba;
        }
    }
    return {};
}
