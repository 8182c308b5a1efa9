#include "content/PictureFiles.hpp"
#include "content/PngDecoder.hpp"
#include "support/PngVariants.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/WholeFile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The Windows build decodes its pictures with libpng where the Debian build
// has the image library: the same file must give the same bytes either way.
namespace {

std::vector<std::string> contentPictures()
{
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("Quillmoor/Content"))
        if (entry.path().extension() == ".png")
            paths.push_back(entry.path().string());
    return paths;
}

// Both decoders on one file, in each form the game and its tools ask for.
void expectSameDecode(const std::string& path)
{
    struct Form {
        int channels;
        bool bottomRowFirst;
    };
    for (const Form form : {Form{4, true}, Form{3, false}}) {
        SCOPED_TRACE(path + " with " + std::to_string(form.channels) + " channels");
        const DecodedPicture imageLibrary = decodePicture(path, form.channels, form.bottomRowFirst);
        const DecodedPicture png = decodePngPicture(path, form.channels, form.bottomRowFirst);
        ASSERT_TRUE(imageLibrary.loaded);
        ASSERT_TRUE(png.loaded);
        EXPECT_EQ(png.width, imageLibrary.width);
        EXPECT_EQ(png.height, imageLibrary.height);
        EXPECT_TRUE(png.pixels == imageLibrary.pixels) << "the decoded bytes differ";
    }
}

TEST(PngDecoder, EveryContentPictureDecodesAsTheImageLibraryDecodesIt)
{
    const std::vector<std::string> pictures = contentPictures();
    ASSERT_GT(pictures.size(), 30u);
    for (const std::string& path : pictures)
        expectSameDecode(path);
}

TEST(PngDecoder, EveryColourTypeBitDepthAndInterlaceDecodesAsTheImageLibraryDecodesIt)
{
    ScratchDirectory scratch;
    for (const std::string& path : writePngVariants(scratch.root.string())) {
        expectSameDecode(path);
        // Bottom row first, as the GL takes it: the last row of the file comes first.
        const DecodedPicture picture = decodePngPicture(path, 4, true);
        const std::vector<unsigned char> topRowFirst = pngVariantRgba(path);
        const std::size_t rowBytes = std::size_t(pngVariantWidth) * 4;
        ASSERT_EQ(picture.pixels.size(), topRowFirst.size()) << path;
        EXPECT_TRUE(std::equal(picture.pixels.begin(), picture.pixels.begin() + rowBytes,
                               topRowFirst.end() - rowBytes))
            << path;
    }
}

TEST(PngDecoder, MissingTruncatedOrForeignFileIsNotLoaded)
{
    ScratchDirectory scratch;
    const std::string whole = writePngVariants(scratch.root.string()).front();
    const std::string bytes = readWholeFile(whole);
    std::ofstream("truncated.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream("text.png") << "width=800;\n";

    for (const char* path : {"missing.png", "truncated.png", "text.png"}) {
        const DecodedPicture picture = decodePngPicture(path, 4, true);
        EXPECT_FALSE(picture.loaded) << path;
        EXPECT_TRUE(picture.pixels.empty()) << path;
    }
}

} // namespace
