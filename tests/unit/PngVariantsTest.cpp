/*
 * Checks the PNG files that writePngVariants produces, with libpng itself as the reference.
 * readBack opens one file and passes it to readWithLibpng, which fills a PngReadBack with header
 * fields and with pixels expanded to RGBA. The tests compare that with the picture's file name and
 * with the pixels pngVariantRgba computes for the same path. File names are thus part of what is
 * tested: nameSays and layoutName take colour type, depth, transparency and interlacing from them.
 */
#include "support/PngVariants.hpp"
#include "support/ScratchDirectory.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// What a file's header says, and its pixels as libpng itself expands them
// to 8-bit RGBA, top row first.
struct PngReadBack {
    // Becomes true as the last step of a complete read, so a file that cannot be opened or that
    // libpng rejects midway leaves it false.
    bool read = false;
    // Grey is colour type 0 in libpng, so -1 cannot pass for a value that was read.
    int colorType = -1;
    int bitDepth = 0;
    int interlace = -1;
    bool hasTransparency = false;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
};

// NOTE: libpng reports errors by longjmp to the setjmp below, so nothing
// here that has a destructor is created after it.
void readWithLibpng(FILE* file, PngReadBack& back, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 on the direct call; a libpng error in any later call comes back here with a
    // nonzero value and takes the cleanup branch.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        back.read = false;
        return;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // The header fields are taken before png_read_update_info, which rewrites info to describe the
    // expanded output and would make each file look like 8-bit RGBA.
    back.colorType = png_get_color_type(png, info);
    back.bitDepth = png_get_bit_depth(png, info);
    back.interlace = png_get_interlace_type(png, info);
    back.hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    back.width = int(png_get_image_width(png, info));
    back.height = int(png_get_image_height(png, info));

    // Turns palette entries into RGB, grey below 8 bits into 8 bits, and a tRNS chunk into a real
    // alpha channel.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Adds opaque alpha to rows that still have none, so a pixel takes four bytes in each layout.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    back.rgba.resize(std::size_t(back.width) * std::size_t(back.height) * 4);
    // Row pointers are taken after the resize, since resizing may move the buffer they point into.
    for (int y = 0; y < back.height; ++y)
        rows.push_back(back.rgba.data() + std::size_t(y) * std::size_t(back.width) * 4);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    back.read = true;
}

PngReadBack readBack(const std::string& path)
{
    PngReadBack back;
    // Lives in this frame so that a longjmp inside readWithLibpng cannot skip its destructor.
    std::vector<png_bytep> rows;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file) {
        readWithLibpng(file, back, rows);
        std::fclose(file);
    }
    return back;
}

bool nameSays(const std::string& path, const std::string& part)
{
    return path.find(part) != std::string::npos;
}

// "palette-4-trns-adam7.png" names the colour type and depth "palette-4".
std::string layoutName(const std::string& path)
{
    std::string name = std::filesystem::path(path).stem().string();
    // The order matters because "-adam7" comes last in a name: "palette-4-trns-adam7" loses it
    // first, then "-trns", leaving "palette-4".
    for (const std::string suffix : {"-adam7", "-trns"})
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            name.resize(name.size() - suffix.size());
    return name;
}

std::string colourTypeName(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY: return "grey";
    case PNG_COLOR_TYPE_GRAY_ALPHA: return "grey-alpha";
    case PNG_COLOR_TYPE_PALETTE: return "palette";
    case PNG_COLOR_TYPE_RGB: return "rgb";
    case PNG_COLOR_TYPE_RGB_ALPHA: return "rgba";
    default: return "unknown";
    }
}

class PngVariants : public testing::Test {
protected:
    // Declared before paths, whose initializer already needs the directory.
    ScratchDirectory scratch;
    const std::vector<std::string> paths = writePngVariants((scratch.root / "pictures").string());
};

TEST_F(PngVariants, CoverEveryColourTypeDepthTransparencyAndInterlaceOnce)
{
    // A set drops duplicates, so its size equals the number of paths only if no two files share a
    // layout.
    std::set<std::tuple<int, int, bool, int>> layouts;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const PngReadBack back = readBack(path);
        ASSERT_TRUE(back.read);
        EXPECT_EQ(back.width, pngVariantWidth);
        EXPECT_EQ(back.height, pngVariantHeight);
        EXPECT_EQ(back.interlace == PNG_INTERLACE_ADAM7, nameSays(path, "-adam7"));
        EXPECT_EQ(back.hasTransparency, nameSays(path, "-trns"));
        EXPECT_EQ(layoutName(path), colourTypeName(back.colorType) + "-" + std::to_string(back.bitDepth));
        layouts.insert({back.colorType, back.bitDepth, back.hasTransparency, back.interlace});
    }
    // Grey 1/2/4/8/16, grey+alpha 8/16, palette 1/2/4/8 with and without
    // transparency, RGB 8/16, RGBA 8/16: 19 layouts, each plain and Adam7.
    EXPECT_EQ(paths.size(), 38u);
    EXPECT_EQ(layouts.size(), paths.size());
}

// The expected pixels are what libpng itself reads from each file, and they
// vary: every channel a type carries takes more than one value.
TEST_F(PngVariants, HoldTheVariedPixelsTheirExpectationSays)
{
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const std::vector<unsigned char> expected = pngVariantRgba(path);
        ASSERT_EQ(expected.size(), std::size_t(pngVariantWidth * pngVariantHeight * 4));
        EXPECT_EQ(readBack(path).rgba, expected);

        const bool hasAlpha = nameSays(path, "alpha") || nameSays(path, "rgba") || nameSays(path, "-trns");
        for (int channel = 0; channel < 4; ++channel) {
            std::set<unsigned char> values;
            for (std::size_t i = std::size_t(channel); i < expected.size(); i += 4)
                values.insert(expected[i]);
            // Without alpha, channel 3 must hold a single value throughout; the colour channels
            // must vary in each file.
            const bool carried = channel < 3 || hasAlpha;
            EXPECT_EQ(values.size() > 1, carried) << "channel " << channel;
        }
    }
    EXPECT_TRUE(pngVariantRgba("not-a-variant.png").empty());
}

// Square pictures, as the sky's cube faces need, hold the pixels their own
// size gives.
TEST_F(PngVariants, AnotherSizeHoldsThePixelsOfThatSize)
{
    // Thirteen is no multiple of eight: a 1-bit row fills one byte and five bits of the next, so
    // rows end inside a byte.
    constexpr int side = 13;
    for (const std::string& path : writePngVariants((scratch.root / "squares").string(), side, side)) {
        SCOPED_TRACE(path);
        const PngReadBack back = readBack(path);
        EXPECT_EQ(back.width, side);
        EXPECT_EQ(back.height, side);
        EXPECT_EQ(back.rgba, pngVariantRgba(path, side, side));
    }
}

} // namespace
