/*
 * Checks how textures are loaded, bound, moved and released by asking GL for the resulting state.
 * The fixture resets the input settings around each test, because bind and bindCube choose their
 * filters from the globals mipmapMode and textureQuality. The small query helpers see only what is
 * bound on the active unit, so a test has to load or bind its texture before using them. Small
 * pictures with known pixels keep the expected bytes and sizes short.
 */
#include "render/Texture.hpp"

#include "app/Input.hpp"
#include "content/PictureFiles.hpp"
#include "support/GlContext.hpp"
#include "support/TraceCapture.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string texturePath(const std::string& file)
{
    return std::string(QUILLMOOR_TEST_DATA) + "/textures/" + file;
}

// Reads from the texture bound to this target on the active unit, so the result depends on the
// last bind and the last glActiveTexture.
GLint textureParameter(GLenum target, GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(target, name, &value);
    return value;
}

// A level without an image reports a width of 0. The tests use this to tell a missing mip-map or
// cube face from a loaded one. For a cube map the target is a single face, while the cube itself
// has to be bound.
GLint levelParameter(GLenum target, GLint level, GLenum name)
{
    GLint value = 0;
    glGetTexLevelParameteriv(target, level, name, &value);
    return value;
}

class Textures : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        resetInputState();
    }

    void TearDown() override
    {
        resetInputState();
        // Some tests end with unit 2 active. Unit 0 is GL's initial choice and is put back for
        // whatever uses the context next.
        glActiveTexture(GL_TEXTURE0);
    }
};

TEST_F(Textures, PictureIsStoredBottomRowFirstAsSrgbWithMipmaps)
{
    Texture texture(texturePath("quadrants.png"));
    ASSERT_TRUE(texture.load());
    ASSERT_NE(texture.textureId, 0u);

    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLuint(bound), texture.textureId) << "the texture stays bound after loading";
    EXPECT_EQ(levelParameter(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_SRGB8_ALPHA8);
    // Level 1 of a 2 x 2 picture is 1 x 1; without mip-maps the width would read 0.
    EXPECT_EQ(levelParameter(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH), 1) << "mip-maps generated";

    // The file holds red, green over blue, white: the GL's first row is the bottom one.
    unsigned char pixels[2 * 2 * 4] = {};
    // Every channel of the picture is 0 or 255. The sRGB curve maps both to themselves, so the
    // comparison is exact.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const unsigned char expected[2 * 2 * 4] = {
        0,   0,   255, 255, 255, 255, 255, 255, // bottom row: blue, white
        255, 0,   0,   255, 0,   255, 0,   255, // top row: red, green
    };
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(pixels[i], expected[i]) << "byte " << i;
}

// Every level of a loaded picture holds the bytes that uploading level 0 alone
// and making the mip-maps from it gives: the storage made for the whole chain
// at once changes nothing that is drawn. An odd-sized picture with alpha.
TEST_F(Textures, MipmapChainIsTheOneAPlainUploadMakes)
{
    const std::string path = "Quillmoor/Content/Textures/Hud/selection_1.png";
    Texture texture(path);
    ASSERT_TRUE(texture.load());
    const DecodedPicture picture = decodePicture(path);
    ASSERT_TRUE(picture.loaded);
    GLuint plain = 0;
    glGenTextures(1, &plain);
    glBindTexture(GL_TEXTURE_2D, plain);
    // The rows go up in the order decodePicture returns them. Equal bytes therefore also show that
    // load uploads them in that same order.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB_ALPHA, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture.pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);

    // Binds the texture it is asked about, since the loop below switches between the two names at
    // every level.
    const auto levelBytes = [](GLuint name, GLint level) {
        glBindTexture(GL_TEXTURE_2D, name);
        std::vector<unsigned char> bytes(std::size_t(levelParameter(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH)) *
                                         std::size_t(levelParameter(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT)) * 4);
        // The vector has room for tightly packed rows only. Alignment 1 keeps GL from padding
        // them, whatever value was set before.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        return bytes;
    };
    // The width halves, rounded down, at each level: 350, 175, 87, 43, 21, 10, 5, 2, 1. That makes
    // nine levels; the height reaches 1 earlier, at level 6, and stays there.
    constexpr GLint levels = 9; // 350 x 117 down to 1 x 1
    for (GLint level = 0; level < levels; ++level) {
        SCOPED_TRACE(level);
        const std::vector<unsigned char> loaded = levelBytes(texture.textureId, level);
        // Two missing levels would give two empty vectors, which compare equal, so emptiness is
        // ruled out first.
        EXPECT_FALSE(loaded.empty());
        EXPECT_TRUE(loaded == levelBytes(plain, level));
    }
    // The last call of levelBytes left the plain texture bound; the size asked for next is meant
    // to be that of the loaded one.
    glBindTexture(GL_TEXTURE_2D, texture.textureId);
    EXPECT_EQ(levelParameter(GL_TEXTURE_2D, levels - 1, GL_TEXTURE_WIDTH), 1);
    glDeleteTextures(1, &plain);
}

TEST_F(Textures, CreationBindsOnUnitZeroWhateverUnitWasActive)
{
    glActiveTexture(GL_TEXTURE2);
    // Empties unit 2, so that a bind made there by load would show up as a name other than 0.
    glBindTexture(GL_TEXTURE_2D, 0);
    Texture texture(texturePath("red.png"));
    ASSERT_TRUE(texture.load());

    GLint unit = 0;
    // Starts at -1 so that a query which writes nothing cannot pass for the expected 0.
    GLint boundOnUnitTwo = -1;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE0);
    glActiveTexture(GL_TEXTURE2);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundOnUnitTwo);
    EXPECT_EQ(boundOnUnitTwo, 0) << "the unit left active before is untouched";
}

// A texture handed over by a move is released once, by its new owner; the
// moved-from one releases nothing, and a move-assigned texture releases the
// name it held before.
TEST_F(Textures, MovedTextureIsReleasedOnceByItsNewOwner)
{
    enum class Handover { Construction, Assignment };
    for (const Handover handover : {Handover::Construction, Handover::Assignment}) {
        SCOPED_TRACE(handover == Handover::Construction ? "move construction" : "move assignment");
        // Held by pointer so that the test decides when each destructor runs: the moved-from
        // texture first, then the new owner.
        auto from = std::make_unique<Texture>(texturePath("red.png"));
        ASSERT_TRUE(from->load());
        const GLuint name = from->textureId;

        std::unique_ptr<Texture> to;
        GLuint replaced = 0;
        if (handover == Handover::Construction) {
            to = std::make_unique<Texture>(std::move(*from));
        } else {
            to = std::make_unique<Texture>(texturePath("white.png"));
            ASSERT_TRUE(to->load());
            replaced = to->textureId;
            *to = std::move(*from);
            // Asked before anything else creates a texture, because GL may hand a freed name out
            // again and the check would then find the newcomer.
            EXPECT_FALSE(glIsTexture(replaced)) << "the name held before the assignment is released";
        }
        EXPECT_EQ(to->textureId, name);
        EXPECT_EQ(to->path, texturePath("red.png"));
        EXPECT_EQ(from->textureId, 0u);

        // The moved-from texture holds name 0, which glDeleteTextures ignores, so its destruction
        // must leave the handed-over name alive.
        from.reset();
        EXPECT_TRUE(glIsTexture(name)) << "the moved-from texture released the name it handed over";
        to.reset();
        EXPECT_FALSE(glIsTexture(name)) << "the new owner did not release the name";
    }
}

TEST_F(Textures, MissingPictureCreatesNoTexture)
{
    Texture texture(texturePath("missing.png"));
    TraceCapture trace;
    EXPECT_FALSE(texture.load());
    // Compares the whole captured text, so a second message or a differently written path fails as
    // well.
    EXPECT_EQ(trace.text(), "Could not load picture " + texturePath("missing.png") + ".\n");
    EXPECT_EQ(texture.textureId, 0u);
}

// One pair of settings with the two filters that bind has to write for it.
struct FilterCase {
    int mipmapMode;
    int textureQuality;
    GLint minFilter;
    GLint magFilter;
};

class TextureFilterTable : public Textures, public testing::WithParamInterface<FilterCase> {};

TEST_P(TextureFilterTable, BindWritesTheFiltersOfTheCurrentSettings)
{
    const FilterCase c = GetParam();
    Texture texture(texturePath("quadrants.png"));
    ASSERT_TRUE(texture.load());
    // Changed after load, so the filters read below can only come from bind, which looks at the
    // settings at each call.
    mipmapMode = c.mipmapMode;
    textureQuality = c.textureQuality;
    // Leaves unit 2 active with this texture bound on it, which is where the parameter queries
    // below look.
    texture.bind(GL_TEXTURE2);

    GLint unit = 0;
    GLint bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(unit, GL_TEXTURE2);
    EXPECT_EQ(GLuint(bound), texture.textureId);
    EXPECT_EQ(textureParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), c.minFilter);
    EXPECT_EQ(textureParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), c.magFilter);
}

// The quality picks the magnifying filter: 0 nearest, 1 linear. With mode 0 the minifying filter
// is the same one and uses no mip-maps. Modes 1 and 2 choose nearest or linear within a level, and
// the quality then chooses between levels: mode 1 with quality 1 gives GL_NEAREST_MIPMAP_LINEAR.
INSTANTIATE_TEST_SUITE_P(
    AllSettings, TextureFilterTable,
    testing::Values(FilterCase{0, 0, GL_NEAREST, GL_NEAREST},
                    FilterCase{0, 1, GL_LINEAR, GL_LINEAR},
                    FilterCase{1, 0, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
                    FilterCase{1, 1, GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR},
                    FilterCase{2, 0, GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST},
                    FilterCase{2, 1, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR}));

// The first bind writes a known pair of filters. The second uses a mode outside 0 to 2 together
// with quality 1, which would turn the magnifying filter linear if the quality were still applied
// by itself.
TEST_F(Textures, UnknownMipmapModeLeavesTheFiltersAlone)
{
    Texture texture(texturePath("quadrants.png"));
    ASSERT_TRUE(texture.load());
    mipmapMode = 0;
    textureQuality = 0;
    texture.bind(GL_TEXTURE0);
    mipmapMode = 3;
    textureQuality = 1;
    texture.bind(GL_TEXTURE0);
    EXPECT_EQ(textureParameter(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(textureParameter(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
}

// The faces are given in GL's order from GL_TEXTURE_CUBE_MAP_POSITIVE_X on, so the fifth argument
// is the face with index 4. Only that one varies; the other five use a picture that exists.
Texture cubeWithFifthFace(const std::string& fifthFace)
{
    const std::string face = texturePath("quadrants.png");
    return Texture(face, face, face, face, texturePath(fifthFace), face);
}

// Loading a texture again releases the name the earlier load made, for a 2D
// picture and a cube map alike. (The driver may hand the freed name out again.)
TEST_F(Textures, LoadingAgainReleasesTheNameHeldBefore)
{
    // load and loadCube have the same signature, so one member pointer type serves both and the
    // loop body stays the same.
    struct Case {
        const char* name;
        Texture texture;
        bool (Texture::*load)(ContentReader&);
    };
    Case cases[] = {{"2D picture", Texture(texturePath("red.png")), &Texture::load},
                    {"cube map", cubeWithFifthFace("quadrants.png"), &Texture::loadCube}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A call through a member pointer cannot use default arguments, so the reader that the
        // other tests leave out is passed here.
        ASSERT_TRUE((c.texture.*c.load)(readOnDemand()));
        const GLuint first = c.texture.textureId;
        ASSERT_TRUE((c.texture.*c.load)(readOnDemand()));
        EXPECT_TRUE(c.texture.textureId == first || !glIsTexture(first)) << "the first load's texture is left behind";
        EXPECT_TRUE(glIsTexture(c.texture.textureId));
    }
}

TEST_F(Textures, CubeFacesArePlainRgbaAndBindClampedOnUnitZero)
{
    Texture cube = cubeWithFifthFace("quadrants.png");
    ASSERT_TRUE(cube.loadCube());
    for (int face = 0; face < 6; ++face) {
        // GL numbers the six face targets consecutively, which makes this addition valid.
        const GLenum faceTarget = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        EXPECT_EQ(levelParameter(faceTarget, 0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
        EXPECT_EQ(levelParameter(faceTarget, 1, GL_TEXTURE_WIDTH), 0) << "no mip-maps";
    }

    // The cube follows the quality and ignores the mip-map mode.
    const int qualities[] = {0, 1};
    const GLint filters[] = {GL_NEAREST, GL_LINEAR};
    for (int i = 0; i < 2; ++i) {
        // Another unit is made active first, to show that bindCube itself goes back to unit 0.
        glActiveTexture(GL_TEXTURE3);
        // Mode 2 would give a 2D texture a mip-map filter. The cube has only level 0, and with
        // such a filter GL would treat it as incomplete.
        mipmapMode = 2;
        textureQuality = qualities[i];
        cube.bindCube();
        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        EXPECT_EQ(unit, GL_TEXTURE0);
        EXPECT_EQ(textureParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER), filters[i]);
        EXPECT_EQ(textureParameter(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER), filters[i]);
    }
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
        EXPECT_EQ(textureParameter(GL_TEXTURE_CUBE_MAP, wrap), GL_CLAMP_TO_EDGE);
}

TEST_F(Textures, MissingFifthCubeFaceKeepsTheFacesBeforeIt)
{
    Texture cube = cubeWithFifthFace("missing.png");
    TraceCapture trace;
    EXPECT_FALSE(cube.loadCube());
    EXPECT_EQ(trace.text(), "Could not load picture " + texturePath("missing.png") + ".\n");
    // Unlike a missing 2D picture, which leaves the name at 0, a failed face leaves a texture
    // behind with the faces loaded so far.
    ASSERT_NE(cube.textureId, 0u);

    glBindTexture(GL_TEXTURE_CUBE_MAP, cube.textureId);
    // Faces 0 to 3 are 2 pixels wide. Face 4 fails and ends the loading, so face 5 stays empty
    // although its picture exists.
    const GLint expectedWidths[] = {2, 2, 2, 2, 0, 0};
    for (int face = 0; face < 6; ++face) {
        EXPECT_EQ(levelParameter(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_TEXTURE_WIDTH),
                  expectedWidths[face])
            << "face " << face;
    }
}

} // namespace
