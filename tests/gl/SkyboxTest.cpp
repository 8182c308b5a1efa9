/*
 * Draws the sky through a real GL context and reads the results back with glGet and glReadPixels.
 * The fixture loads a skybox, puts a small offscreen target in place and clears it to magenta, so
 * its tests can look for pixels that the sky left open. The two plain tests make a skybox of their
 * own, to watch a failing init and the release of GL objects by the destructor. Both ask for the
 * shared window first, because GL calls need a current context.
 */
#include "support/GlContext.hpp"
#include "support/OffscreenTarget.hpp"
#include "support/ScratchDirectory.hpp"

#include "app/Input.hpp"
#include "render/Camera.hpp"
#include "render/Skybox.hpp"
#include "render/Texture.hpp"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <memory>
#include <vector>

namespace {

GLint integer(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

TEST(SkyboxFailure, AMissingSkyFaceFailsInit)
{
    ScratchDirectory scratch;
    ASSERT_NE(sharedGlWindow(), nullptr);
    Camera camera;
    Skybox skybox(&camera);
    EXPECT_FALSE(skybox.init());
    EXPECT_EQ(skybox.sphere, nullptr) << "the sphere is not loaded after a failed face";
}

// The sky from the game's own content, drawn into a small offscreen target.
class SkyboxDraw : public GlTest {
protected:
    static constexpr int width = 64;
    static constexpr int height = 36;

    void SetUp() override
    {
        GlTest::SetUp();
        resetInputState();
        skybox = std::make_unique<Skybox>(&camera);
        ASSERT_TRUE(skybox->init());
        target = std::make_unique<OffscreenTarget>(width, height);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // A colour no sky picture has, so that every uncovered pixel shows.
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The state table test ends with GL_FRONT and GL_ALWAYS set, and SetUp changes the clear
    // colour. All of this belongs to the context and not to the fixture, so without these calls it
    // would outlast the test.
    void TearDown() override
    {
        target.reset();
        glClearColor(0.0f, 0.0f, 0.4f, 0.0f);
        glDepthFunc(GL_LESS);
        glCullFace(GL_BACK);
    }

    // Declared before the skybox because members are destroyed in reverse order: the skybox goes
    // first, while the camera whose address it was given is still alive.
    Camera camera;
    std::unique_ptr<Skybox> skybox; // made once the GL context exists
    std::unique_ptr<OffscreenTarget> target;
};

TEST_F(SkyboxDraw, LeavesCullFaceModeAndDepthFunctionAsTheyWere)
{
    // The first row holds GL's initial values, which a draw that merely set the defaults
    // afterwards would also leave. The other two rows pass only if the draw puts back what it
    // found.
    const struct {
        GLenum cullFace;
        GLenum depthFunc;
    } states[] = {{GL_BACK, GL_LESS}, {GL_FRONT_AND_BACK, GL_GREATER}, {GL_FRONT, GL_ALWAYS}};
    for (const auto& state : states) {
        glCullFace(state.cullFace);
        glDepthFunc(state.depthFunc);
        skybox->draw();
        EXPECT_EQ(integer(GL_CULL_FACE_MODE), static_cast<GLint>(state.cullFace));
        EXPECT_EQ(integer(GL_DEPTH_FUNC), static_cast<GLint>(state.depthFunc));
        EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
    }
    // GL keeps an error flag until it is read, so one query covers all three draws.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SkyboxDraw, FillsTheWholeViewFromInsideAndWritesItsDepth)
{
    // Looking up into the sky and along the horizon from the camera's start place.
    for (const glm::vec3 aim : {glm::vec3(0.0f, 3.0f, 15.0f), glm::vec3(0.0f, 40.0f, 5.0f)}) {
        camera.target = aim;
        // Cleared for each aim, or the pixels and depths of the first view would hide gaps in the
        // second.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        skybox->draw();

        std::vector<unsigned char> colour(width * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
        int uncovered = 0;
        // The exact comparison works because 1.0 and 0.0 are stored as 255 and 0, with or without
        // sRGB encoding.
        for (size_t i = 0; i < colour.size(); i += 4)
            uncovered += colour[i] == 255 && colour[i + 1] == 0 && colour[i + 2] == 255;
        EXPECT_EQ(uncovered, 0) << "looking at y " << aim.y;

        std::vector<float> depth(width * height);
        glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        int cleared = 0;
        // Clearing writes GL's default depth of 1.0. A sky drawn exactly on the far plane would
        // also read 1.0 and be counted here, so the test asks for depths in front of it.
        for (float d : depth)
            cleared += d == 1.0f;
        EXPECT_EQ(cleared, 0) << "the sky writes its depth";
    }
}

TEST(SkyboxLifetime, InitLoadsTheSkyAndDestructionDeletesIt)
{
    ASSERT_NE(sharedGlWindow(), nullptr);
    // Copies of the GL names, kept outside the inner scope so that they can still be queried once
    // the skybox is gone.
    GLuint program = 0;
    GLuint vao = 0;
    GLuint cube = 0;
    {
        Camera camera;
        Skybox skybox(&camera);
        ASSERT_TRUE(skybox.init());
        EXPECT_NE(skybox.mvpLocation, -1);
        ASSERT_NE(skybox.cubeTexture, nullptr);
        EXPECT_EQ(skybox.cubeTexture->target, static_cast<GLenum>(GL_TEXTURE_CUBE_MAP));
        EXPECT_EQ(skybox.modelMatrix, glm::scale(glm::mat4(1.0f), glm::vec3(300.0f)));
        program = skybox.program;
        vao = skybox.vao;
        cube = skybox.cubeTexture->textureId;
        EXPECT_TRUE(glIsProgram(program));
        EXPECT_TRUE(glIsTexture(cube));
        skybox.draw();
        glUseProgram(0); // a program in use outlives its deletion
    }
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_FALSE(glIsVertexArray(vao));
    // Deleting a bound texture unbinds it and frees its name at once, so the cube map needs no
    // step like the glUseProgram(0) above.
    EXPECT_FALSE(glIsTexture(cube));
}

} // namespace
