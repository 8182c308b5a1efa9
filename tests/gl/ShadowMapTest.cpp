/*
 * Checks the shadow map's setup against the real depth and lit programs: the light's matrices, the
 * uniforms written into the programs, the framebuffer with its depth texture, and the clean-up.
 * The fixture loads the three programs and each test passes them to a local ShadowMap, which is
 * destroyed before TearDown deletes them. The map takes its size from the global screen size
 * during init, so a test sets that size first and TearDown puts it back. A successful init leaves
 * the map's framebuffer bound, which some of the queries depend on.
 */
#include "support/GlContext.hpp"

#include "base/ContentPaths.hpp"
#include "base/ScreenSize.hpp"
#include "render/Light.hpp"
#include "render/Shaders.hpp"
#include "render/ShadowMap.hpp"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <string>

namespace {

// The light's target, repeated here so that the expected view matrix is built independently; it
// has to agree with the one ShadowMap uses.
const glm::vec3 lookedAt(0.0f, -3.0f, -23.0f);

GLuint program(const char* name)
{
    return loadShaders(shaderPath(std::string(name) + ".vert"), shaderPath(std::string(name) + ".frag"));
}

// GL writes nothing for a uniform that does not exist, so a misspelt name comes back as the zero
// matrix set here.
glm::mat4 readMatrix(GLuint program, const char* name)
{
    glm::mat4 m(0.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name), glm::value_ptr(m));
    return m;
}

// Compares element by element because the matrices are products of floats and rarely match
// exactly. glm indexes the column first.
void expectNear(const glm::mat4& actual, const glm::mat4& expected, const char* what)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(actual[column][row], expected[column][row], 1e-5f)
                << what << " [" << column << "][" << row << "]";
}

// Reads from whichever texture is bound to GL_TEXTURE_2D, so bind the one under test first; the
// same goes for levelParameter.
GLint textureParameter(GLenum name)
{
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

GLint levelParameter(GLenum name)
{
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, name, &value);
    return value;
}

// The shadow map made with the game's depth and lit programs, as the scene does.
class ShadowMapInit : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        depth = program("depthShader");
        phong = program("phongShader");
        phongAnimated = program("phongShaderAnimated");
        ASSERT_NE(depth, 0u);
        ASSERT_NE(phong, 0u);
        ASSERT_NE(phongAnimated, 0u);
    }

    void TearDown() override
    {
        // init leaves the map's framebuffer bound, and later tests expect to start from the
        // window's.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteProgram(depth);
        glDeleteProgram(phong);
        glDeleteProgram(phongAnimated);
        screenWidth = 800;
        screenHeight = 600;
    }

    bool init(ShadowMap& shadowMap) { return shadowMap.init(lightPosition, depth, phong, phongAnimated); }

    // Owned by the fixture: ShadowMap keeps only the names, so TearDown has to delete them.
    GLuint depth = 0;
    GLuint phong = 0;
    GLuint phongAnimated = 0;
};

TEST_F(ShadowMapInit, LightMatricesMatchTheLightsBox)
{
    ShadowMap shadowMap;
    ASSERT_TRUE(init(shadowMap));

    // The orthographic box, left -65, right 35, bottom -17, top 10, near 220,
    // far 310, element by element.
    glm::mat4 box(0.0f);
    // Scales are 2 / (right - left) = 2 / 100 and 2 / (top - bottom) = 2 / 27, with -2 / (far -
    // near) = -2 / 90 for depth. Offsets are -(right + left) / 100 = 30 / 100, -(top + bottom) /
    // 27 = 7 / 27 and -(far + near) / 90 = -530 / 90.
    box[0][0] = 0.02f;
    box[1][1] = 2.0f / 27.0f;
    box[2][2] = -2.0f / 90.0f;
    box[3][0] = 0.3f;
    box[3][1] = 7.0f / 27.0f;
    box[3][2] = -53.0f / 9.0f;
    box[3][3] = 1.0f;
    const glm::mat4 lightView = glm::lookAt(lightPosition, lookedAt, glm::vec3(0.0f, 1.0f, 0.0f));
    // depthVP is projection times view, so multiplying by the inverse view leaves the projection
    // alone.
    expectNear(shadowMap.depthVP * glm::inverse(lightView), box, "projection");

    // Halves each coordinate and adds 0.5, turning the clip range -1 to 1 into the texture and
    // depth range 0 to 1. glm takes the values column by column, so the last four are the offset.
    const glm::mat4 bias(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 1.0f);
    expectNear(shadowMap.biasDepthVP, bias * shadowMap.depthVP, "biasDepthVP");

    // The light's box is not centred on its line of sight.
    const glm::vec4 clip = shadowMap.depthVP * glm::vec4(lookedAt, 1.0f);
    // The point looked at has x and y of 0 in the light's view, so only the offsets remain: 0.3
    // and 7 / 27. The bias then gives 0.3 / 2 + 0.5 = 0.65 and about 0.2593 / 2 + 0.5 = 0.63.
    EXPECT_NEAR(clip.x, 0.3f, 1e-5f);
    EXPECT_NEAR(clip.y, 7.0f / 27.0f, 1e-5f);
    const glm::vec4 texture = shadowMap.biasDepthVP * glm::vec4(lookedAt, 1.0f);
    EXPECT_NEAR(texture.x, 0.65f, 1e-5f);
    EXPECT_NEAR(texture.y, 0.63f, 0.001f);

    // Depth runs from 0 at 220 units from the light to 1 at 310, along the line of sight.
    const glm::vec3 sight = glm::normalize(lookedAt - lightPosition);
    // An orthographic projection keeps w at 1, so z can be read without dividing. At 220 units
    // clip z is 440 / 90 - 530 / 90 = -1, which the bias turns into 0; at 320 it is 110 / 90,
    // which becomes about 1.11.
    EXPECT_NEAR((shadowMap.biasDepthVP * glm::vec4(lightPosition + 220.0f * sight, 1.0f)).z, 0.0f, 1e-4f);
    EXPECT_NEAR((shadowMap.biasDepthVP * glm::vec4(lightPosition + 310.0f * sight, 1.0f)).z, 1.0f, 1e-4f);
    EXPECT_GT((shadowMap.biasDepthVP * glm::vec4(lightPosition + 320.0f * sight, 1.0f)).z, 1.0f);
}

TEST_F(ShadowMapInit, WritesTheLightUniformsIntoTheThreePrograms)
{
    ShadowMap shadowMap;
    ASSERT_TRUE(init(shadowMap));

    expectNear(readMatrix(depth, "depthVP"), shadowMap.depthVP, "depth program");
    EXPECT_EQ(shadowMap.depthVPLocation, glGetUniformLocation(depth, "depthVP"));
    for (GLuint lit : {phong, phongAnimated}) {
        expectNear(readMatrix(lit, "biasDepthVP"), shadowMap.biasDepthVP, "lit program");
        GLint unit = -1;
        glGetUniformiv(lit, glGetUniformLocation(lit, "shadowMap"), &unit);
        // The lit programs must sample the shadow map from texture unit 1; an untouched sampler
        // uniform would read 0.
        EXPECT_EQ(unit, 1);
    }
    EXPECT_EQ(shadowMap.depthProgram, depth);
    EXPECT_EQ(shadowMap.phongProgram, phong);
    EXPECT_EQ(shadowMap.phongAnimatedProgram, phongAnimated);
    EXPECT_NE(shadowMap.debugProgram, 0u);
    EXPECT_NE(shadowMap.debugTextureLocation, -1) << "the depth view samples \"texture\"";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShadowMapInit, DepthOnlyFramebufferWithAComparingDepthTextureOfTheWindowsSize)
{
    const struct {
        int width;
        int height;
    } sizes[] = {{800, 600}, {320, 180}};
    for (const auto& size : sizes) {
        // Must be set before init, which sizes the depth texture from these globals. The second
        // size shows that the texture follows them.
        screenWidth = size.width;
        screenHeight = size.height;
        ShadowMap shadowMap;
        ASSERT_TRUE(init(shadowMap));

        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(static_cast<GLuint>(bound), shadowMap.framebuffer) << "left bound";
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        GLint attached = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
        EXPECT_EQ(static_cast<GLuint>(attached), shadowMap.depthTexture);
        GLint drawBuffer = -1;
        GLint readBuffer = -1;
        // Draw and read buffers belong to the bound framebuffer, so these two queries only
        // describe the shadow map while it is still bound.
        glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
        glGetIntegerv(GL_READ_BUFFER, &readBuffer);
        EXPECT_EQ(drawBuffer, GL_NONE);
        EXPECT_EQ(readBuffer, GL_NONE);

        glBindTexture(GL_TEXTURE_2D, shadowMap.depthTexture);
        EXPECT_EQ(levelParameter(GL_TEXTURE_WIDTH), size.width);
        EXPECT_EQ(levelParameter(GL_TEXTURE_HEIGHT), size.height);
        EXPECT_EQ(levelParameter(GL_TEXTURE_INTERNAL_FORMAT), GL_DEPTH_COMPONENT24);
        EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
        EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
        // With comparison on, a shadow sampler returns the result of the test instead of the
        // stored depth: it passes where the fragment's depth is at most the one stored. Linear
        // filtering may then blend neighbouring results.
        EXPECT_EQ(textureParameter(GL_TEXTURE_COMPARE_FUNC), GL_LEQUAL);
        EXPECT_EQ(textureParameter(GL_TEXTURE_COMPARE_MODE), GL_COMPARE_REF_TO_TEXTURE);

        GLint quadBytes = 0;
        glBindBuffer(GL_ARRAY_BUFFER, shadowMap.debugQuadBuffer);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &quadBytes);
        EXPECT_EQ(quadBytes, 72);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

TEST_F(ShadowMapInit, IncompleteFramebufferFailsAndLeavesTheProgramsAlone)
{
    screenWidth = 0; // a depth texture without texels cannot be attached
    screenHeight = 0;
    ShadowMap shadowMap;
    EXPECT_FALSE(init(shadowMap));
    // Still the identity, so init gives up on the framebuffer before it works out the light's
    // matrices.
    EXPECT_EQ(shadowMap.depthVP, glm::mat4(1.0f));
    // Linking sets uniforms to zero, so a zero matrix shows that nothing was written to the
    // program.
    expectNear(readMatrix(depth, "depthVP"), glm::mat4(0.0f), "depth program untouched");
    EXPECT_EQ(shadowMap.phongProgram, 0u);
    EXPECT_EQ(shadowMap.debugProgram, 0u);
}

TEST_F(ShadowMapInit, DestructionDeletesWhatInitMadeButNotTheScenesPrograms)
{
    // Copies of the names that outlive the map, so they can be queried once its destructor has
    // run.
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint debugProgram = 0;
    GLuint quad = 0;
    GLuint vao = 0;
    {
        ShadowMap shadowMap;
        ASSERT_TRUE(init(shadowMap));
        texture = shadowMap.depthTexture;
        framebuffer = shadowMap.framebuffer;
        debugProgram = shadowMap.debugProgram;
        quad = shadowMap.debugQuadBuffer;
        vao = shadowMap.debugVao;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // A generated vertex array name only becomes an object when first bound. Without this,
        // glIsVertexArray could be false below even if the destructor had deleted nothing.
        glBindVertexArray(vao);
        glBindVertexArray(0);
    }
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
    EXPECT_FALSE(glIsProgram(debugProgram));
    EXPECT_FALSE(glIsBuffer(quad));
    EXPECT_FALSE(glIsVertexArray(vao));
    EXPECT_TRUE(glIsProgram(depth));
    EXPECT_TRUE(glIsProgram(phong));
    EXPECT_TRUE(glIsProgram(phongAnimated));
}

} // namespace
