/*
 * Checks what drawing a scene object sends to OpenGL and what state it leaves behind. The first
 * fixture draws a cube with the lit program, and its tests read back uniforms, GL state and the
 * global triangleCount. The second builds on it with a flat program and an offscreen target, so
 * that blending can be checked in actual pixels. Both depend on globals such as transparency,
 * frustumCulling and frustumPlanes, which SetUp puts into a known state before it updates the
 * camera.
 */
#include "support/GlContext.hpp"
#include "support/OffscreenTarget.hpp"
#include "support/ScratchDirectory.hpp"

#include "app/Input.hpp"
#include "render/Camera.hpp"
#include "render/Model.hpp"
#include "render/Shaders.hpp"
#include "scene/SceneObject.hpp"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <array>
#include <memory>
#include <string>

namespace {

const std::string scenePath = std::string(QUILLMOOR_TEST_DATA) + "/scene/";
const std::string shaderPath = std::string(QUILLMOOR_SOURCE_DIR) + "/Quillmoor/Shader/";
// Six faces of two triangles each.
constexpr int cubeTriangles = 12;

// A concrete object whose update and collision handlers do nothing, so a test sees only the
// effects of draw and drawShadow. The fixture sets its program, kind and matrix afterwards.
class TestObject : public SceneObject {
public:
    explicit TestObject(Model& shape) : SceneObject(shape, 0, nullptr, KindDefault, 1.0f) {}
    void update(float) override {}
    void onCollision(int, const glm::vec3&) override {}
};

// Reads the value stored in the program, which need not be the current one. If the name is not an
// active uniform, GL raises an error and the matrix stays all zero, so a comparison with a real
// transform fails.
glm::mat4 readMatrix(GLuint program, const char* name)
{
    glm::mat4 m(0.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name), glm::value_ptr(m));
    return m;
}

glm::vec4 readVec4(GLuint program, const char* name)
{
    // A uniform with fewer than four components overwrites only the leading ones; the rest stay at
    // -1, as does the whole vector when the name is not found.
    glm::vec4 v(-1.0f);
    glGetUniformfv(program, glGetUniformLocation(program, name), glm::value_ptr(v));
    return v;
}

void expectNear(const glm::mat4& actual, const glm::mat4& expected)
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(actual[column][row], expected[column][row], 1e-4f) << "[" << column << "][" << row << "]";
}

bool enabled(GLenum capability)
{
    return glIsEnabled(capability) == GL_TRUE;
}

GLint integer(GLenum name)
{
    // Only for state that is a single integer, since GL writes as many values as the queried name
    // has.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// The unit cube with the white stand-in texture (provided in a scratch working
// directory), and the game's lit program. Tests draw through a Camera that
// stands at (0, 4, -7.5) looking at (0, 3, 15).
class SceneObjectDraw : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        resetInputState();
        frustumPlanes.clear();
        // The texture must be in the working directory before loadMesh runs.
        scratch.copyTestData("textures/white.png", whiteTexturePath);
        ASSERT_TRUE(cube.loadMesh(scenePath + "cube.obj"));
        phong = loadShaders(shaderPath + "phongShader.vert", shaderPath + "phongShader.frag");
        ASSERT_NE(phong, 0u);
        // Fills the frustum planes cleared above, which the culling test relies on.
        camera.update(glm::mat4(1.0f));
        object.program = phong;
        object.kind = KindEnemy;
        // Puts the cube on the line of sight: at z = 10 it has dropped from 4 to 4 - 17.5 / 22.5,
        // about 3.22, so the cube covers the middle of the picture.
        object.modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 3.2f, 10.0f));
        triangleCount = 0;
    }

    void TearDown() override
    {
        // The draws and tests change blending, face culling and depth writes, so these go back to
        // GL's defaults along with the deletion of the program.
        glDeleteProgram(phong);
        glDisable(GL_BLEND);
        glCullFace(GL_BACK);
        glDepthMask(GL_TRUE);
        frustumPlanes.clear();
    }

    void drawObject() { object.draw(camera.projection(), camera.view()); }

    ScratchDirectory scratch;
    Model cube;
    GLuint phong = 0;
    Camera camera;
    // Must stay below cube, because members are initialised in declaration order and the object is
    // built from the cube.
    TestObject object{cube};
};

TEST_F(SceneObjectDraw, SendsEveryUniformOfTheObjectDraw)
{
    gammaSetting = 2.5f;
    object.inColor = glm::vec3(0.1f, 0.2f, 0.3f);
    object.color = glm::vec3(1.0f, 0.0f, 0.0f);
    drawObject();

    expectNear(readMatrix(phong, "MVP"), camera.projection() * camera.view() * object.modelMatrix);
    expectNear(readMatrix(phong, "M"), object.modelMatrix);
    EXPECT_EQ(glm::vec3(readVec4(phong, "lightPosition")), glm::vec3(-256.0f, 80.0f, -89.0f));
    EXPECT_EQ(glm::vec3(readVec4(phong, "cameraPosition")), cameraEye);
    // The shader gets the reciprocal of the setting: 1 / 2.5 = 0.4.
    EXPECT_NEAR(readVec4(phong, "gamma").x, 0.4f, 1e-6f);
    EXPECT_NEAR(readVec4(phong, "gamma").z, 0.4f, 1e-6f);
    // The alpha of 0.5 is supplied by draw, since the object's inColor has only three components.
    EXPECT_EQ(readVec4(phong, "inColor"), glm::vec4(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(glm::vec3(readVec4(phong, "color")), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(readVec4(phong, "bias").x, 0.0f);
    EXPECT_EQ(triangleCount, cubeTriangles);

    // The shadow bias depends on the kind: 0 for the enemy drawn above, 0.005 for a coin.
    object.kind = KindCoin;
    drawObject();
    EXPECT_EQ(readVec4(phong, "bias").x, 0.005f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SceneObjectDraw, CullingSkipsObjectsWhollyOutsideTheFrustum)
{
    const glm::mat4 inFront = object.modelMatrix;
    const glm::mat4 behindTheEye = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 2.0f, -30.0f));
    // The order of the rows matters, because visible carries over from one to the next. The second
    // row leaves it false, the third shows that a draw without culling does not touch it, and the
    // fourth that culling sets it again.
    const struct {
        bool culling;
        glm::mat4 placement;
        int triangles;
        bool visibleAfter;
    } cases[] = {
        {true, inFront, cubeTriangles, true},
        {true, behindTheEye, 0, false},
        {false, inFront, cubeTriangles, false}, // culling off: drawn, visible keeps the last result
        {true, inFront, cubeTriangles, true},
    };
    for (const auto& c : cases) {
        frustumCulling = c.culling;
        object.modelMatrix = c.placement;
        triangleCount = 0;
        drawObject();
        EXPECT_EQ(triangleCount, c.triangles) << "culling " << c.culling;
        EXPECT_EQ(object.visible, c.visibleAfter) << "culling " << c.culling;
    }
}

TEST_F(SceneObjectDraw, BeforeTheCamerasFirstUpdateEveryObjectIsDrawn)
{
    frustumPlanes.clear();
    // Far behind the eye, where culling would reject it if there were planes. triangleCount counts
    // submitted triangles, so it rises although none of them can be seen.
    object.modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -500.0f));
    drawObject();
    EXPECT_EQ(triangleCount, cubeTriangles);
    EXPECT_TRUE(object.visible);
}

TEST_F(SceneObjectDraw, BlendingIsTouchedOnlyWhileTransparencyIsOn)
{
    transparency = true;
    glEnable(GL_BLEND);
    // Starting from a blend function that draw does not use makes any change visible. With
    // transparency on, draw sets its own function and ends with blending disabled; with it off,
    // both settings must survive.
    glBlendFunc(GL_ONE, GL_ZERO);
    drawObject();
    EXPECT_FALSE(enabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);

    transparency = false;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    drawObject();
    EXPECT_TRUE(enabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ZERO);
}

TEST_F(SceneObjectDraw, AreaSphereLeavesCullModeAndDepthWritesAsFound)
{
    object.areaModel = &cube;
    object.trapType = 4;
    // An unusual mode, so that finding it again afterwards shows it was restored rather than just
    // set to front or back.
    glCullFace(GL_FRONT_AND_BACK);
    drawObject();
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_FRONT_AND_BACK);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_EQ(triangleCount, 3 * cubeTriangles); // the model, then the area twice
    // The last draw is the area's outside: the scaled area turned half way round.
    const glm::mat4 outside =
        glm::rotate(areaSphereMatrix(object.modelMatrix, 4), glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    expectNear(readMatrix(phong, "MVP"), camera.projection() * camera.view() * outside);
    expectNear(readMatrix(phong, "M"), object.modelMatrix); // not re-sent for the area
    // The area is drawn with alpha 0.1 in place of the model's 0.5.
    EXPECT_EQ(readVec4(phong, "inColor").a, 0.1f);
}

TEST_F(SceneObjectDraw, ShadowDrawUploadsTheModelMatrixToTheRightDepthProgram)
{
    const GLuint depth = loadShaders(shaderPath + "depthShader.vert", shaderPath + "depthShader.frag");
    const GLuint skinnedDepth =
        loadShaders(shaderPath + "depthShaderAnimated.vert", shaderPath + "depthShaderAnimated.frag");
    // Set before the first draw too, which shows that an enemy ignores it and uses the program
    // passed in.
    object.shadowProgram = skinnedDepth;

    glUseProgram(depth);
    object.drawShadow(depth);
    expectNear(readMatrix(depth, "M"), object.modelMatrix);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_CURRENT_PROGRAM)), depth);
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);

    // The player kind makes drawShadow switch to the object's own shadowProgram. The matrix is
    // changed as well, so the value read back must come from this second draw.
    object.kind = KindPlayer;
    object.modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 0.0f, 0.0f));
    glUseProgram(depth);
    object.drawShadow(depth);
    expectNear(readMatrix(skinnedDepth, "M"), object.modelMatrix);
    EXPECT_EQ(static_cast<GLuint>(integer(GL_CURRENT_PROGRAM)), skinnedDepth);
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(triangleCount, 0); // the shadow pass is not counted

    glDeleteProgram(depth);
    glDeleteProgram(skinnedDepth);
}

// Draws into a small offscreen target cleared to black and reads pixels back.
class SceneObjectPixels : public SceneObjectDraw {
protected:
    static constexpr int size = 64;

    void SetUp() override
    {
        SceneObjectDraw::SetUp();
        target = std::make_unique<OffscreenTarget>(size, size);
        // Tests the framebuffer bound at this point, which the later draws and pixel reads use as
        // well.
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        target->clear();

        flat = loadShaders(scenePath + "flat.vert", scenePath + "flat.frag");
        // Replaces the lit program, so that the pixel values follow from inColor and blending and
        // not from lighting.
        object.program = flat;
        object.inColor = glm::vec3(1.0f, 0.0f, 0.0f);
    }

    void TearDown() override
    {
        glDeleteProgram(flat);
        target.reset();
        SceneObjectDraw::TearDown();
    }

    // Returns red from 0 to 255; glReadPixels counts y from the bottom row.
    int redAt(int x, int y)
    {
        std::array<unsigned char, 4> pixel{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
        return pixel[0];
    }

    std::unique_ptr<OffscreenTarget> target;
    GLuint flat = 0;
};

TEST_F(SceneObjectPixels, ObjectsAreHalfTransparentOnlyWithTransparencyOn)
{
    transparency = true;
    drawObject();
    // Half of full red over black: 0.5 × 255 = 127.5, with room for rounding.
    EXPECT_NEAR(redAt(size / 2, size / 2), 128, 2);

    transparency = false;
    // Without this, the red and the depth values of the first draw would still be in the target
    // and affect the second result.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawObject();
    EXPECT_EQ(redAt(size / 2, size / 2), 255);
}

TEST_F(SceneObjectPixels, AreaSphereBlendsItsInsideAndThenItsOutsideAtOneTenth)
{
    // The cube stands 12.5 units in front of the eye; its area box reaches
    // 4 units to each side. Aim beside the cube, through both walls of the box.
    transparency = true;
    object.areaModel = &cube;
    object.trapType = 4;
    object.modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 3.2f, 5.0f));
    drawObject();

    // Projects a world point inside the area box but clear of the cube. Dividing by w gives -1 to
    // 1, which the next lines map to 0 to 1 and then to a pixel from 0 to 63.
    const glm::vec4 besideTheCube = camera.projection() * camera.view() * glm::vec4(-2.5f, 3.5f, 5.0f, 1.0f);
    const int x = static_cast<int>((besideTheCube.x / besideTheCube.w * 0.5f + 0.5f) * size);
    const int y = static_cast<int>((besideTheCube.y / besideTheCube.w * 0.5f + 0.5f) * size);
    // Black, then 10 % red twice: 0.1 + 0.9 × 0.1 = 0.19 of full red.
    EXPECT_NEAR(redAt(x, y), 48, 2);
}

} // namespace
