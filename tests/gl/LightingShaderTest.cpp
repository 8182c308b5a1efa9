/*
 * Draws one quad through the game's own shader files into an offscreen target, reads the pixels
 * back and judges their brightness, tint and alpha. The fixture builds target, quad and textures
 * before each test. A test then calls use() to load a program and set neutral uniforms, overrides
 * the few uniforms it is about, and draws. Setting uniforms needs that program current, so use()
 * comes first. Expectations are ranges and ratios rather than exact colours, which leaves room to
 * tune the shading.
 */
#include "support/GlContext.hpp"

#include "render/Shaders.hpp"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

const std::string shaderPath = std::string(QUILLMOOR_SOURCE_DIR) + "/Quillmoor/Shader/";
constexpr int size = 32;

using Pixel = std::array<int, 4>;

// A window-filling quad facing +z (towards the light and the eye at z = 10)
// drawn into a small offscreen target, with a white material texture on
// unit 0 and a one-texel shadow map on unit 1.
class LitQuad : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        createTarget();
        createQuad();
        createTextures();
        // With blending off, the alpha a shader writes reaches the target unchanged and can be
        // read back.
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
    }

    void TearDown() override
    {
        glEnable(GL_DEPTH_TEST);
        // Still 0 if the test never called use(); GL ignores 0 here and in the deletes below.
        glDeleteProgram(program);
        glDeleteTextures(2, textures.data());
        glDeleteBuffers(3, buffers.data());
        glDeleteVertexArrays(1, &vao);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteRenderbuffers(1, &colour);
        glDeleteFramebuffers(1, &framebuffer);
        // shadowMapDepth() leaves unit 1 active.
        glActiveTexture(GL_TEXTURE0);
    }

    // Call this once per test, before any other uniform is set: it replaces the program without
    // deleting the previous one, and it resets the tint, the preview colour and the rest. Both
    // shader pairs share it because GL silently ignores a uniform set at location -1, which is
    // what a name unknown to the program yields.
    void use(const char* vertexFile, const char* fragmentFile)
    {
        program = loadShaders(shaderPath + vertexFile, shaderPath + fragmentFile);
        glUseProgram(program);
        // With identity matrices the quad's corners at -1 and 1 are already clip coordinates, so
        // it fills the target, and its world position stays at z = 0.
        const glm::mat4 identity(1.0f);
        glUniformMatrix4fv(location("MVP"), 1, GL_FALSE, glm::value_ptr(identity));
        glUniformMatrix4fv(location("M"), 1, GL_FALSE, glm::value_ptr(identity));
        glUniform3f(location("lightPosition"), 0.0f, 0.0f, 10.0f);
        glUniform3f(location("cameraPosition"), 0.0f, 0.0f, 10.0f);
        glUniform3f(location("gamma"), 0.4f, 0.4f, 0.4f);
        glUniform4f(location("inColor"), 0.0f, 0.0f, 0.0f, 0.5f);
        glUniform3f(location("color"), 0.0f, 0.0f, 0.0f);
        glUniform1f(location("bias"), 0.0f);
        // Samplers start out at unit 0, where the material texture is bound.
        glUniform1i(location("shadowMap"), 1);
    }

    GLint location(const char* name) const { return glGetUniformLocation(program, name); }

    // Every point lands on the same shadow-map spot; depth 0.5, in the
    // light's box or (2, 2, 2), outside it.
    void shadowCoordinates(float at)
    {
        glm::mat4 toOnePoint(0.0f);
        // Only the translation column is set, so a vertex (x, y, z, 1) always becomes (at, at, at,
        // 1): 0.5 gives the middle of the 0 to 1 range in all three axes.
        toOnePoint[3] = glm::vec4(at, at, at, 1.0f);
        glUniformMatrix4fv(location("biasDepthVP"), 1, GL_FALSE, glm::value_ptr(toOnePoint));
    }

    // Replaces the single texel and leaves unit 1 active with the shadow map bound, which
    // createTextures() relies on for its parameter calls. Those parameters belong to the texture,
    // so they survive later uploads.
    void shadowMapDepth(float depth)
    {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, textures[1]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    }

    std::vector<Pixel> drawAndReadRow(int y)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // The viewport has to match the target, not the window, or the quad would no longer fit
        // its 32 x 32 pixels.
        glViewport(0, 0, size, size);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindVertexArray(0);
        std::vector<unsigned char> bytes(size * 4);
        // One row is 32 * 4 = 128 bytes, a multiple of GL's default pack alignment of 4, so no
        // padding is written past the vector.
        glReadPixels(0, y, size, 1, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
        std::vector<Pixel> row(size);
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 4; ++c)
                row[x][c] = bytes[x * 4 + c];
        return row;
    }

    Pixel drawAndReadCentre() { return drawAndReadRow(size / 2)[size / 2]; }

    GLuint program = 0;

private:
    void createTarget()
    {
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glGenRenderbuffers(1, &colour);
        glBindRenderbuffer(GL_RENDERBUFFER, colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }

    void createQuad()
    {
        const float positions[] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0};
        const float uvs[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(3, buffers.data());
        // Indices 0, 1 and 2 must match the input locations of the vertex shaders.
        attribute(0, buffers[0], positions, sizeof(positions), 3);
        attribute(1, buffers[1], uvs, sizeof(uvs), 2);
        attribute(2, buffers[2], normals, sizeof(normals), 3);
        glBindVertexArray(0);
    }

    static void attribute(GLuint index, GLuint buffer, const float* data, GLsizeiptr bytes, GLint components)
    {
        // The attribute pointer records whichever buffer is bound here, and the vertex array must
        // be bound too.
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, bytes, data, GL_STATIC_DRAW);
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, 0, nullptr);
    }

    void createTextures()
    {
        glGenTextures(2, textures.data());
        const unsigned char white[] = {255, 255, 255, 255};
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures[0]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // The shadow map as the game makes it: linear filtering, depth compare.
        shadowMapDepth(1.0f);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A lookup yields whether the reference depth passes, not the stored depth. For reference
        // 0.5, a map of 1.0 passes (lit) and a map of 0.0 fails (shadowed).
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    }

    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint vao = 0;
    std::array<GLuint, 3> buffers{};
    // The material texture, then the shadow map.
    std::array<GLuint, 2> textures{};
};

TEST_F(LitQuad, PhongIsDarkerInShadowAndLitOutsideTheLightsBox)
{
    use("phongShader.vert", "phongShader.frag");

    shadowCoordinates(0.5f);
    shadowMapDepth(1.0f); // nothing between the light and the quad
    const Pixel lit = drawAndReadCentre();
    shadowMapDepth(0.0f); // an occluder right at the light
    const Pixel shadowed = drawAndReadCentre();
    // The occluder stays in the map. Edge clamping would return its depth out here as well, so
    // only a shader that disregards the map outside the box gives the lit value again.
    shadowCoordinates(2.0f);
    const Pixel outsideTheBox = drawAndReadCentre();

    EXPECT_GT(lit[0], 200);
    // A lit value of 240, for example, requires a shadowed one below 180.
    EXPECT_LT(shadowed[0], lit[0] * 3 / 4);
    EXPECT_GT(shadowed[0], 40) << "the ambient term keeps shadows readable";
    EXPECT_NEAR(outsideTheBox[0], lit[0], 1);
    EXPECT_EQ(lit[3], 255) << "the lit programs draw opaque";
}

TEST_F(LitQuad, PhongTintsAHitEnemyClearlyRed)
{
    use("phongShader.vert", "phongShader.frag");
    shadowCoordinates(2.0f);
    // Must follow use(), which sets this tint to black.
    glUniform3f(location("color"), 1.0f, 0.0f, 0.0f);
    const Pixel hit = drawAndReadCentre();
    EXPECT_GT(hit[0], 200);
    EXPECT_LT(hit[1], hit[0] * 2 / 3);
    EXPECT_LT(hit[2], hit[0] * 2 / 3);
}

TEST_F(LitQuad, TrapPreviewIsTranslucentAndStripedOnlyWhenBlocked)
{
    use("trapPlacementShader.vert", "trapPlacementShader.frag");
    // Ratio of the smallest to the largest channel sum in a row: 1 for a uniform row, near 0 with
    // dark stripes. An entirely black row gives 0 / 0, a NaN that fails either comparison below.
    const auto darkestToBrightest = [](const std::vector<Pixel>& row) {
        const auto [low, high] = std::minmax_element(row.begin(), row.end(),
                                                     [](const Pixel& a, const Pixel& b) { return a[0] + a[1] + a[2] < b[0] + b[1] + b[2]; });
        return float((*low)[0] + (*low)[1] + (*low)[2]) / float((*high)[0] + (*high)[1] + (*high)[2]);
    };

    glUniform4f(location("inColor"), 0.172f, 0.8156f, 1.0f, 0.5f);
    const std::vector<Pixel> placeable = drawAndReadRow(size / 2);
    EXPECT_GT(placeable[0][2], placeable[0][0]) << "light blue";
    // 0.5 * 255 is 127.5, hence 128 with a little slack.
    EXPECT_NEAR(placeable[0][3], 128, 2) << "alpha of the preview colour";
    EXPECT_GT(darkestToBrightest(placeable), 0.9f) << "placeable: plain";

    // Nothing but this colour changes between the two draws, so the stripes depend on it alone.
    glUniform4f(location("inColor"), 1.0f, 0.172f, 0.172f, 0.5f);
    const std::vector<Pixel> blocked = drawAndReadRow(size / 2);
    // Arrays compare element by element, so this picks the pixel with the most red, not the
    // largest sum.
    const Pixel brightest = *std::max_element(blocked.begin(), blocked.end());
    EXPECT_GT(brightest[0], brightest[2]) << "red";
    EXPECT_LT(darkestToBrightest(blocked), 0.3f) << "blocked: dark stripes";
}

} // namespace
