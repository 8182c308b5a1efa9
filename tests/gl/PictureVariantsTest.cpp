#include "render/Model.hpp"
#include "render/Texture.hpp"
#include "support/GlContext.hpp"
#include "support/PngVariants.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/TraceCapture.hpp"
#include "support/WholeFile.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Level 0 of the texture bound to `target` (a 2D texture or one cube face),
// bottom row first as the GL keeps it.
std::vector<unsigned char> texels(GLenum target, int width, int height)
{
    std::vector<unsigned char> bytes(std::size_t(width) * std::size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

std::vector<unsigned char> bottomRowFirst(const std::vector<unsigned char>& topRowFirst, int width)
{
    const std::size_t rowBytes = std::size_t(width) * 4;
    std::vector<unsigned char> flipped;
    for (std::size_t row = topRowFirst.size() / rowBytes; row-- > 0;) {
        const auto start = topRowFirst.begin() + std::ptrdiff_t(row * rowBytes);
        flipped.insert(flipped.end(), start, start + std::ptrdiff_t(rowBytes));
    }
    return flipped;
}

// The largest difference between two byte lists of one size: a decoder may
// round a 16-bit sample to 8 bits rather than cut it.
int largestDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    int largest = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return a.size() == b.size() ? largest : 256;
}

// The ways a picture file is found damaged: those of the damage tool, and a
// picture whose compressed pixels no longer match their checksum.
enum class Damage { Empty, Half, Random, Middle, PixelChecksum };

const char* damageName(Damage damage)
{
    const char* names[] = {"empty", "half", "random", "middle", "pixel checksum"};
    return names[static_cast<int>(damage)];
}

std::string damaged(std::string bytes, Damage damage)
{
    switch (damage) {
    case Damage::Empty:
        return "";
    case Damage::Half:
        return bytes.substr(0, bytes.size() / 2);
    case Damage::Random: {
        std::mt19937 generator(20);
        for (char& byte : bytes)
            byte = static_cast<char>(generator());
        return bytes;
    }
    case Damage::Middle:
        for (std::size_t i = bytes.size() / 2; i < bytes.size() && i < bytes.size() / 2 + 4; ++i)
            bytes[i] = '\xff';
        return bytes;
    case Damage::PixelChecksum: {
        // The first byte of the compressed pixels, 8 bytes after the chunk's name.
        const std::size_t pixels = bytes.find("IDAT") + 8;
        bytes[pixels] = static_cast<char>(bytes[pixels] ^ 0x01);
        return bytes;
    }
    }
    return bytes;
}

const Damage damages[] = {Damage::Empty, Damage::Half, Damage::Random, Damage::Middle, Damage::PixelChecksum};

class PictureVariants : public GlTest {
protected:
    ScratchDirectory scratch;
    const std::vector<std::string> variants = writePngVariants("pictures");
};

// Whatever layout a picture file has, the game's texture holds its pixels.
TEST_F(PictureVariants, EveryLayoutLoadsAsTheTexelsItHolds)
{
    for (const std::string& path : variants) {
        SCOPED_TRACE(path);
        Texture texture(path);
        ASSERT_TRUE(texture.load());
        const std::vector<unsigned char> expected = bottomRowFirst(pngVariantRgba(path), pngVariantWidth);
        EXPECT_LE(largestDifference(texels(GL_TEXTURE_2D, pngVariantWidth, pngVariantHeight), expected), 1);
    }
}

// While it lives the driver looks like one without texture storage (a GL
// below 4.2 without the extension), so that textures take the plain upload.
class WithoutTextureStorage {
public:
    WithoutTextureStorage() : version42(__GLEW_VERSION_4_2), extension(__GLEW_ARB_texture_storage)
    {
        __GLEW_VERSION_4_2 = GL_FALSE;
        __GLEW_ARB_texture_storage = GL_FALSE;
    }
    ~WithoutTextureStorage()
    {
        __GLEW_VERSION_4_2 = version42;
        __GLEW_ARB_texture_storage = extension;
    }
    WithoutTextureStorage(const WithoutTextureStorage&) = delete;
    WithoutTextureStorage& operator=(const WithoutTextureStorage&) = delete;

private:
    GLboolean version42;
    GLboolean extension;
};

// A driver without texture storage gets the same texels and mip-maps through
// the plain upload.
TEST_F(PictureVariants, EveryLayoutLoadsTheSameWithoutTextureStorage)
{
    const std::string& path = variants.back();
    Texture stored(path);
    ASSERT_TRUE(stored.load());
    GLint immutable = GL_FALSE;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
    EXPECT_EQ(immutable, GL_TRUE) << "this driver has texture storage";

    const WithoutTextureStorage plainDriver;
    for (const std::string& variant : variants) {
        SCOPED_TRACE(variant);
        Texture texture(variant);
        ASSERT_TRUE(texture.load());
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_IMMUTABLE_FORMAT, &immutable);
        EXPECT_EQ(immutable, GL_FALSE) << "a plain upload";
        const std::vector<unsigned char> expected = bottomRowFirst(pngVariantRgba(variant), pngVariantWidth);
        EXPECT_LE(largestDifference(texels(GL_TEXTURE_2D, pngVariantWidth, pngVariantHeight), expected), 1);
        GLint smallestWidth = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &smallestWidth);
        EXPECT_EQ(smallestWidth, 1) << "mip-maps down to one pixel";
    }
}

// The sky's cube map takes square faces of any layout, each face its own.
TEST_F(PictureVariants, SquareLayoutsMakeTheSkysCubeFaces)
{
    constexpr int side = 13;
    const std::vector<std::string> squares = writePngVariants("squares", side, side);
    for (std::size_t first = 0; first < squares.size(); first += 6) {
        std::vector<std::string> faces;
        for (std::size_t face = 0; face < 6; ++face)
            faces.push_back(squares[(first + face) % squares.size()]);
        SCOPED_TRACE(faces.front());
        Texture cube(faces[0], faces[1], faces[2], faces[3], faces[4], faces[5]);
        ASSERT_TRUE(cube.loadCube());
        for (int face = 0; face < 6; ++face) {
            SCOPED_TRACE(faces[std::size_t(face)]);
            const std::vector<unsigned char> expected =
                bottomRowFirst(pngVariantRgba(faces[std::size_t(face)], side, side), side);
            EXPECT_LE(largestDifference(texels(GL_TEXTURE_CUBE_MAP_POSITIVE_X + GLenum(face), side, side), expected),
                      1);
        }
    }
}

// A damaged picture makes no texture and names itself on the trace, which is
// what a required picture's failed start shows.
TEST_F(PictureVariants, DamagedPictureMakesNoTextureAndIsNamed)
{
    const std::string path = "pictures/damaged.png";
    for (const std::string& variant : {variants.front(), variants.back()}) {
        for (const Damage damage : damages) {
            SCOPED_TRACE(variant + ", " + damageName(damage));
            writeFile(path, damaged(readWholeFile(variant), damage));
            Texture texture(path);
            TraceCapture trace;
            EXPECT_FALSE(texture.load());
            EXPECT_EQ(trace.text(), "Could not load picture " + path + ".\n");
            EXPECT_EQ(texture.textureId, 0u);
        }
    }
}

// A model whose texture is damaged is drawn with the white stand-in.
TEST_F(PictureVariants, DamagedModelTextureGivesTheWhiteStandIn)
{
    scratch.copyTestData("textures/white.png", whiteTexturePath);
    writeFile("quad.mtl", "newmtl painted\nKd 1 1 1\nmap_Kd ./pictures/damaged.png\n");
    writeFile("quad.obj", "mtllib quad.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
                          "usemtl painted\nf 1/1 2/2 3/3\n");
    const std::string rgba = readWholeFile("pictures/rgba-8.png");
    for (const Damage damage : damages) {
        SCOPED_TRACE(damageName(damage));
        writeFile("pictures/damaged.png", damaged(rgba, damage));
        Model model;
        TraceCapture trace;
        ASSERT_TRUE(model.loadMesh("quad.obj"));
        EXPECT_EQ(trace.text(), "Could not load picture ./pictures/damaged.png.\n"
                                "Could not load texture ./pictures/damaged.png\n");
        ASSERT_FALSE(model.textures.empty());
        EXPECT_EQ(model.textures.back()->path, whiteTexturePath);
        EXPECT_NE(model.textures.back()->textureId, 0u);
    }
}

} // namespace
