// The game's picture decoder on every PNG layout, in each form the game and
// its tools ask for, and on files it must refuse; and the tests' own picture
// writer, whose files the decoder reads back.
#include "content/PictureFiles.hpp"
#include "support/PictureFile.hpp"
#include "support/PngVariants.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/WholeFile.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Form {
    int channels;
    bool bottomRowFirst;
};

// The form the GL takes and the form the tools compare.
constexpr Form forms[] = {{4, true}, {3, false}};

// RGBA pixels, top row first, in another form: the rows turned over for the
// bottom row first, the alpha left out for 3 channels.
std::vector<unsigned char> inForm(const std::vector<unsigned char>& topRowFirstRgba, int width, int height,
                                  Form form)
{
    std::vector<unsigned char> pixels;
    for (int row = 0; row < height; ++row) {
        const int stored = form.bottomRowFirst ? height - 1 - row : row;
        for (int x = 0; x < width; ++x) {
            const unsigned char* rgba = &topRowFirstRgba[(std::size_t(stored) * std::size_t(width) + x) * 4];
            pixels.insert(pixels.end(), rgba, rgba + form.channels);
        }
    }
    return pixels;
}

TEST(PictureFiles, EveryColourTypeBitDepthAndInterlaceDecodesToItsPixelsInEachForm)
{
    ScratchDirectory scratch;
    for (const std::string& path : writePngVariants(scratch.root.string())) {
        for (const Form form : forms) {
            SCOPED_TRACE(path + " with " + std::to_string(form.channels) + " channels");
            const DecodedPicture picture = decodePicture(path, form.channels, form.bottomRowFirst);
            ASSERT_TRUE(picture.loaded);
            EXPECT_EQ(picture.width, pngVariantWidth);
            EXPECT_EQ(picture.height, pngVariantHeight);
            EXPECT_TRUE(picture.pixels == inForm(pngVariantRgba(path), pngVariantWidth, pngVariantHeight, form))
                << "the decoded bytes differ from the file's pixels";
        }
    }
}

TEST(PictureFiles, MissingTruncatedOrForeignFileIsNotLoaded)
{
    ScratchDirectory scratch;
    const std::string whole = writePngVariants(scratch.root.string()).front();
    const std::string bytes = readWholeFile(whole);
    std::ofstream("truncated.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream("text.png") << "width=800;\n";

    for (const char* path : {"missing.png", "truncated.png", "text.png"}) {
        for (const Form form : forms) {
            const DecodedPicture picture = decodePicture(path, form.channels, form.bottomRowFirst);
            EXPECT_FALSE(picture.loaded) << path;
            EXPECT_TRUE(picture.pixels.empty()) << path;
        }
    }
}

// A picture the tests write (bottom row first, as GL reads pixels) is a file
// that shows it upright, and decodes to exactly its pixels, alpha and all.
TEST(PictureFiles, AWrittenPictureReadsBackUprightWithItsPixels)
{
    ScratchDirectory scratch;
    // Three rows that differ, each with a clear, a half and an opaque pixel.
    Picture written{3, 3, {}};
    for (int y = 0; y < written.height; ++y)
        for (int x = 0; x < written.width; ++x)
            written.pixels.insert(written.pixels.end(), {std::uint8_t(10 + 80 * y), std::uint8_t(40 * x), 200,
                                                         std::uint8_t(x == 0 ? 0 : x == 1 ? 128 : 255)});
    ASSERT_TRUE(writePicture("written.png", written));

    const std::optional<Picture> bottomFirst = readPicture("written.png", PixelFormat::Rgba, FirstRow::Bottom);
    ASSERT_TRUE(bottomFirst);
    EXPECT_EQ(bottomFirst->width, written.width);
    EXPECT_EQ(bottomFirst->height, written.height);
    EXPECT_EQ(bottomFirst->pixels, written.pixels);

    const std::optional<Picture> topFirst = readPicture("written.png", PixelFormat::Rgba, FirstRow::Top);
    ASSERT_TRUE(topFirst);
    EXPECT_EQ(topFirst->at(0, 0)[0], written.at(0, written.height - 1)[0]) << "the file's first row is the top row";

    // Writing again replaces the file.
    written.pixels[0] = 1;
    ASSERT_TRUE(writePicture("written.png", written));
    EXPECT_EQ(readPicture("written.png", PixelFormat::Rgba, FirstRow::Bottom)->pixels, written.pixels);
}

} // namespace
