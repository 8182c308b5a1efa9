// Effects preview: runs the real scene frame by frame as a match does (scene
// update, then scene render) in a 1280 x 720 window, starts an explosion on
// an enemy and a puff of smoke at the brain, and saves pictures of both and
// of the F12 physics wireframes. Along the way it measures what starting an
// effect costs, since every effect builds its own programs and decodes its
// own picture inside the frame that starts it: the time of that frame
// against the median frame.
//
// Usage, from the directory that holds Quillmoor/ (as the game runs):
//   effects_preview <output directory>

#include "app/Game.hpp"
#include "base/ScreenSize.hpp"
#include "base/Settings.hpp"
#include "gameplay/Player.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Camera.hpp"
#include "scene/Scene.hpp"
#include "scene/SceneObject.hpp"
#include "support/PictureFile.hpp"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float frameStep = physicsStep; // seconds; one physics step a frame
constexpr int walkInFrames = 600;         // the enemies come out of their gate
constexpr int settleFrames = 10;          // the player lands and stands still
constexpr int measuredFrames = 40;        // frames around every start
constexpr int startFrame = 10;            // of the measured frames, the one that starts the effect
constexpr int startsPerKind = 5;
constexpr int explosionShownFrames = 7;   // the burst at its widest
constexpr int smokeShownFrames = 60;      // the puffs risen and grown
constexpr float viewDistance = 7.0f;      // world units from the player to what it looks at

// One frame as the match runs it, minus input and HUD: the input step's
// clearing of the hit request, the scene update, the scene render. Returns
// its duration in milliseconds, the GL work included.
double runFrame(Scene& scene, bool startEffect = false, int kind = 0, const glm::vec3& at = glm::vec3(0.0f))
{
    const double start = glfwGetTime();
    frameTime = frameStep;
    effectRequested = startEffect;
    effectKind = kind;
    effectPosition = at;
    scene.update();
    scene.render();
    glFinish();
    return (glfwGetTime() - start) * 1000.0;
}

void present()
{
    glfwSwapBuffers(glfwGetCurrentContext());
}

// Saves the frame just rendered (the back buffer, before it is presented).
void saveFrame(const std::filesystem::path& path)
{
    std::vector<unsigned char> rgba(std::size_t(screenWidth) * screenHeight * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, screenWidth, screenHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    const bool saved = writePicture(path.string(), Picture{screenWidth, screenHeight, std::move(rgba)});
    std::printf("%s %s\n", saved ? "wrote" : "could not write", path.string().c_str());
}

// Stands the player `viewDistance` short of the point on the line from
// `from`, moved `aside` units to its right so that it does not hide the
// point, facing the point; then lets it settle.
void facePoint(Scene& scene, const glm::vec3& point, const glm::vec3& from, float aside)
{
    glm::vec3 along = point - from;
    along.y = 0.0f;
    along = glm::normalize(along);
    const glm::vec3 right(-along.z, 0.0f, along.x);
    const glm::vec3 stand = point - along * viewDistance + right * aside;
    const glm::vec3 towards = point - stand;
    const float heading = std::atan2(towards.x, towards.z);
    glm::mat4 matrix = glm::translate(glm::mat4(1.0f), glm::vec3(stand.x, point.y + 1.5f, stand.z));
    matrix = glm::rotate(matrix, heading, glm::vec3(0.0f, 1.0f, 0.0f));
    setBodyWorldMatrix(scene.player->body, matrix);
    scene.player->body->setLinearVelocity(btVector3(0, 0, 0));
    for (int i = 0; i < settleFrames; ++i) {
        runFrame(scene);
        present();
    }
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Frame times in milliseconds: the frames that started an effect and the rest.
struct Timing {
    std::vector<double> startFrames;
    std::vector<double> otherFrames;
};

// Runs measuredFrames frames, the startFrame-th of which starts the effect;
// saves the frame `shownAfter` frames after the start when a path is given,
// running longer where that needs it.
void measureStart(Scene& scene, int kind, const glm::vec3& at, Timing& timing,
                  const std::filesystem::path& picture = {}, int shownAfter = 0)
{
    const int frames = std::max(measuredFrames, picture.empty() ? 0 : startFrame + shownAfter + 1);
    for (int i = 0; i < frames; ++i) {
        const double ms = runFrame(scene, i == startFrame, kind, at);
        (i == startFrame ? timing.startFrames : timing.otherFrames).push_back(ms);
        if (!picture.empty() && i == startFrame + shownAfter)
            saveFrame(picture);
        present();
    }
}

void report(const char* name, const Timing& timing)
{
    const double start = median(timing.startFrames);
    const double other = median(timing.otherFrames);
    const auto [fastest, slowest] = std::minmax_element(timing.startFrames.begin(), timing.startFrames.end());
    std::printf("%-10s %2zu starts: start frame %6.1f ms (%.1f to %.1f), median frame %6.1f ms, cost %6.1f ms\n",
                name, timing.startFrames.size(), start, *fastest, *slowest, other, start - other);
}

SceneObject* firstEnemy(const Scene& scene)
{
    for (const std::unique_ptr<SceneObject>& object : scene.objects) {
        if (object->kind == KindEnemy)
            return object.get();
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: effects_preview <output directory>\n");
        return 2;
    }
    const std::filesystem::path output = argv[1];
    std::filesystem::create_directories(output);

    Config config;
    Game game(config);
    screenWidth = game.width;
    screenHeight = game.height;
    game.init();

    auto scene = std::make_unique<Scene>();
    if (!scene->load()) {
        std::fprintf(stderr, "the scene did not load; run from the project root\n");
        return 1;
    }

    // Two televisions walk in from the first spawn point (updates only, which
    // is quick); the player then stands on their route, a little aside, and
    // looks at the first.
    scene->spawnEnemy(ModelTelevision, 0, 5);
    for (int i = 0; i < walkInFrames; ++i) {
        if (i == walkInFrames / 10)
            scene->spawnEnemy(ModelTelevision, 0, 5);
        frameTime = frameStep;
        scene->update();
    }
    SceneObject* enemy = firstEnemy(*scene);
    assert(enemy != nullptr && "the televisions are still on their way");
    const glm::vec3 enemyAt = glm::vec3(enemy->modelMatrix[3]);
    const glm::vec3 brainAt(0.0f, 0.0f, 0.0f);
    facePoint(*scene, enemyAt, brainAt, 1.5f);

    // A book hit: the burst where the enemy's body is.
    Timing explosions;
    const glm::vec3 bookHit = glm::vec3(enemy->modelMatrix * glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    measureStart(*scene, 0, bookHit, explosions, output / "effect-explosion.png", explosionShownFrames);
    for (int i = 1; i < startsPerKind; ++i)
        measureStart(*scene, 0, bookHit, explosions);

    // F12 with the damage trap's preview aimed at the floor ahead.
    physicsDebug = true;
    selectedTrap = 2;
    cameraPitch = -15.0f;
    for (int i = 0; i < 3; ++i)
        runFrame(*scene);
    saveFrame(output / "physics-wireframes.png");
    present();
    physicsDebug = false;
    selectedTrap = 0;
    cameraPitch = 0.0f;

    // An enemy at the brain: the puff on the brain's near side.
    facePoint(*scene, brainAt, enemyAt, 0.0f);
    Timing puffs;
    glm::vec3 towardsPlayer = cameraEye - brainAt;
    towardsPlayer.y = 0.0f;
    const glm::vec3 brainHit = glm::vec3(0.0f, 1.2f, 0.0f) + glm::normalize(towardsPlayer) * 2.6f;
    measureStart(*scene, 1, brainHit, puffs, output / "effect-smoke.png", smokeShownFrames);
    for (int i = 1; i < startsPerKind; ++i)
        measureStart(*scene, 1, brainHit, puffs);

    report("explosion", explosions);
    report("smoke", puffs);

    scene.reset(); // its GL objects go while the context exists
    glfwTerminate();
    return 0;
}
