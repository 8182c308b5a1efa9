#include "support/GlContext.hpp"
#include "support/MatchScene.hpp"

#include "app/Input.hpp"
#include "base/ContentPaths.hpp"
#include "base/ScreenSize.hpp"
#include "gameplay/Trap.hpp"
#include "render/Camera.hpp"
#include "render/Light.hpp"
#include "render/Model.hpp"
#include "render/Shaders.hpp"
#include "render/ShadowMap.hpp"
#include "render/Skybox.hpp"
#include "scene/Scene.hpp"

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <array>
#include <string>
#include <vector>

namespace {

const std::string cubeFile = std::string(QUILLMOOR_TEST_DATA) + "/scene/cube.obj";
const std::string sphereFile = contentPath("Models/Skybox/sphere.obj");

// A small frame, so the software renderer stays quick; the shadow map takes
// the same size.
constexpr int frameWidth = 320;
constexpr int frameHeight = 180;

// Floor points on either side of the box, two units from it along the line
// from the light (which stands far off towards -x, a little up and towards -z).
const glm::vec3 towardsTheLight(-3.0f, 0.0f, -22.5f);
const glm::vec3 awayFromTheLight(3.0f, 0.0f, -22.5f);

GLuint program(const char* name)
{
    return loadShaders(shaderPath(std::string(name) + ".vert"), shaderPath(std::string(name) + ".frag"));
}

class StillObject : public SceneObject {
public:
    StillObject(Model& shape, GLuint lit, const glm::mat4& placement)
        : SceneObject(shape, lit, nullptr, KindDefault, 1.0f)
    {
        modelMatrix = placement;
    }
    void update(float) override {}
    void onCollision(int, const glm::vec3&) override {}
};

glm::mat4 box(const glm::vec3& centre, const glm::vec3& halfSize)
{
    return glm::scale(glm::translate(glm::mat4(1.0f), centre), halfSize);
}

using Pixel = std::array<int, 3>;

int brightness(const Pixel& p)
{
    return p[0] + p[1] + p[2];
}

int distance(const Pixel& a, const Pixel& b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// A tiny fixed world rendered through Scene::render into the window's
// framebuffer: a 30 × 30 floor, optionally a 2-unit box standing on it near
// the point the light looks at, the game's sky, shadow map and programs, and
// a camera low over the floor looking at the box with the horizon in view.
class SceneRender : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        resetInputState();
        screenWidth = frameWidth;
        screenHeight = frameHeight;
        ASSERT_TRUE(cube.loadMesh(cubeFile));
        ASSERT_TRUE(sphere.loadMesh(sphereFile));

        scene.phongProgram = ShaderProgram(program("phongShader"));
        scene.trapPlacementProgram = ShaderProgram(program("trapPlacementShader"));
        scene.phongAnimatedProgram = ShaderProgram(program("phongShaderAnimated"));
        scene.depthProgram = ShaderProgram(program("depthShader"));
        scene.depthAnimatedProgram = ShaderProgram(program("depthShaderAnimated"));
        scene.shadowMap = std::make_unique<ShadowMap>();
        ASSERT_TRUE(scene.shadowMap->init(lightPosition, scene.depthProgram, scene.phongProgram,
                                          scene.phongAnimatedProgram));
        scene.skybox = std::make_unique<Skybox>(scene.camera.get());
        ASSERT_TRUE(scene.skybox->init());
        scene.trapPreviews.push_back(std::make_unique<Trap>(cube, &sphere, scene.phongProgram,
                                                            scene.trapPlacementProgram, nullptr, KindSlowTrap));
        scene.trapPreviews.push_back(std::make_unique<Trap>(cube, &sphere, scene.phongProgram,
                                                            scene.trapPlacementProgram, nullptr, KindDamageTrap));

        scene.objects.push_back(std::make_unique<StillObject>(
            cube, scene.phongProgram, box(glm::vec3(0.0f, -0.5f, -20.0f), glm::vec3(15.0f, 0.5f, 15.0f))));

        Camera& camera = *scene.camera;
        camera.position = glm::vec3(0.0f, 6.0f, -38.0f);
        camera.target = glm::vec3(0.0f, 0.0f, -23.0f);
        camera.updateFrustum();
        cameraEye = camera.position;
    }

    void TearDown() override
    {
        screenWidth = 800;
        screenHeight = 600;
        glClearColor(0.0f, 0.0f, 0.4f, 0.0f);
    }

    void addBox()
    {
        scene.objects.push_back(
            std::make_unique<StillObject>(cube, scene.phongProgram, box(glm::vec3(0.0f, 1.0f, -23.0f), glm::vec3(1.0f))));
    }

    void render()
    {
        scene.render();
        frame.resize(frameWidth * frameHeight * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, frameWidth, frameHeight, GL_RGB, GL_UNSIGNED_BYTE, frame.data());
    }

    Pixel pixel(int x, int y) const
    {
        const size_t at = (size_t(y) * frameWidth + size_t(x)) * 3;
        return {frame[at], frame[at + 1], frame[at + 2]};
    }

    // The rendered pixel where a world point lands.
    Pixel pixelAt(const glm::vec3& world) const
    {
        const glm::vec4 clip = scene.camera->computeViewProjection() * glm::vec4(world, 1.0f);
        const int x = int((clip.x / clip.w * 0.5f + 0.5f) * frameWidth);
        const int y = int((clip.y / clip.w * 0.5f + 0.5f) * frameHeight);
        return pixel(x, y);
    }

    Model cube;   // declared before the scene, which points to them
    Model sphere;
    Scene scene;
    std::vector<unsigned char> frame;
};

TEST_F(SceneRender, BoxCastsItsShadowOnTheFloorAwayFromTheLight)
{
    render();
    const int openTowards = brightness(pixelAt(towardsTheLight));
    const int openAway = brightness(pixelAt(awayFromTheLight));
    EXPECT_NEAR(openAway, openTowards, openTowards / 20) << "the empty floor is evenly lit";

    addBox();
    render(); // one frame: its shadow pass runs before its main pass
    const int towards = brightness(pixelAt(towardsTheLight));
    const int away = brightness(pixelAt(awayFromTheLight));
    EXPECT_NEAR(towards, openTowards, openTowards / 20) << "the lit side keeps its light";
    // The light grazes the floor, so the ambient term keeps the shadow mild.
    EXPECT_LT(away, openAway * 85 / 100) << "the side away from the light lies in the box's shadow";
}

TEST_F(SceneRender, SkyFillsTheBackgroundAboveTheFloor)
{
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f); // a colour the sky does not have
    render();
    const Pixel cleared{255, 0, 255};
    int uncovered = 0;
    for (int y = frameHeight - 10; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x)
            uncovered += pixel(x, y) == cleared;
    EXPECT_EQ(uncovered, 0);
    EXPECT_NE(pixelAt(towardsTheLight), pixel(frameWidth / 2, frameHeight - 1)) << "floor below, sky above";
}

TEST_F(SceneRender, AimedTrapPreviewBlendsOverTheFloorOnlyWithTransparency)
{
    // The preview (a 2-unit cube, half sunk) stands on the floor right of the
    // camera's view line; its area sphere reaches 4 units across the floor,
    // over the point looked at.
    const glm::vec3 insideTheArea(-2.5f, 0.0f, -18.0f);
    scene.trapPreviews[0]->modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(-5.0f, 0.0f, -18.0f));
    scene.trapPreviews[1]->modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 0.0f, -18.0f));

    selectedTrap = 0;
    render();
    const Pixel floor = pixelAt(insideTheArea);

    selectedTrap = 1;
    transparency = false;
    render();
    const Pixel opaque = pixelAt(insideTheArea);

    transparency = true;
    render();
    const Pixel blended = pixelAt(insideTheArea);

    EXPECT_GT(distance(opaque, floor), 60) << "without transparency the area hides the floor";
    EXPECT_GT(distance(blended, floor), 4) << "the area is drawn over the finished floor";
    EXPECT_LT(distance(blended, floor), distance(opaque, floor) / 2) << "and lets most of the floor through";

    selectedTrap = 2;
    render();
    EXPECT_EQ(pixelAt(insideTheArea), floor) << "only the selected slot's preview is drawn";
}

TEST_F(SceneRender, LeavesTheWindowBoundWithBackFacesCulled)
{
    addBox();
    selectedTrap = 1;
    glCullFace(GL_FRONT);
    render();
    GLint framebuffer = -1;
    GLint cullFace = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(cullFace, GL_BACK);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The scene as the game loads it from the real content.
class LoadedSceneRender : public MatchTest {
};

TEST_F(LoadedSceneRender, LoadReadiesTheLightAndTheSkyAndAFullFrameDrawsCleanly)
{
    ASSERT_NE(scene->shadowMap, nullptr);
    ASSERT_NE(scene->skybox, nullptr);
    EXPECT_EQ(scene->shadowMap->depthProgram, scene->depthProgram);
    EXPECT_EQ(scene->skybox->camera, scene->camera.get());
    glm::mat4 playerDepthVP(0.0f);
    glGetUniformfv(scene->depthAnimatedProgram, glGetUniformLocation(scene->depthAnimatedProgram, "depthVP"),
                   glm::value_ptr(playerDepthVP));
    EXPECT_EQ(playerDepthVP, scene->shadowMap->depthVP) << "the player's shadow uses the light's matrix";

    sceneFrame(); // places the camera behind the player
    selectedTrap = 1;
    triangleCount = 0;
    scene->render();
    EXPECT_GT(triangleCount, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
