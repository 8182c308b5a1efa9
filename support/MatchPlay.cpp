/*
 * Plays matches on a loaded scene without input, by stepping one fixed-time frame after another
 * and reading the results back from the scene's objects. Frames start with beginQuietFrame, which
 * resets the global input and timing state. sceneFrame then steps the scene alone, while playMatch
 * steps the wave manager and compares the enemies before and after. Traps go down either straight
 * onto a ray-tested floor point or through a simulated aim that moves the player until the preview
 * arrives.
 */
#include "support/MatchPlay.hpp"

#include "base/TrapTypes.hpp"
#include "gameplay/Player.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <map>

namespace {

// The enemies in the scene right now, with their kinds.
std::map<const SceneObject*, int> enemiesIn(const Scene& scene)
{
    // Keyed by address and holding the kind, a snapshot still tells what an enemy was after the
    // scene has dropped it, as long as the key is not dereferenced.
    std::map<const SceneObject*, int> enemies;
    for (const std::unique_ptr<SceneObject>& object : scene.objects) {
        if (object->kind == KindEnemy || object->kind == KindBoss)
            enemies[object.get()] = object->kind;
    }
    return enemies;
}

// The preview of the trap type whose model has this key.
Trap& previewOf(const Scene& scene, int modelKey)
{
    const std::vector<TrapType>& types = trapTypes();
    const auto type =
        std::find_if(types.begin(), types.end(), [modelKey](const TrapType& row) { return row.modelKey == modelKey; });
    assert(type != types.end() && "A trap is placed by its type's model key");
    return *scene.trapPreviews[rowOf(*type)];
}

} // namespace

void beginQuietFrame()
{
    frameTime = frameStep;
    turnAngle = 0.0f;
    moveOffset = glm::vec3(0.0f);
    animationSpeed = 0.0f;
    jumpRequested = false;
    throwRequested = false;
    effectRequested = false;
    triangleCount = 0;
}

glm::vec3 bodyPosition(const btRigidBody* body)
{
    return glm::vec3(bodyWorldMatrix(body)[3]);
}

int countKind(const Scene& scene, int kind)
{
    int count = 0;
    for (const std::unique_ptr<SceneObject>& object : scene.objects)
        count += object->kind == kind ? 1 : 0;
    return count;
}

int sceneFrame(Scene& scene)
{
    beginQuietFrame();
    return scene.update();
}

int countEnemies(const Scene& scene)
{
    return int(enemiesIn(scene).size());
}

void runSceneFrames(Scene& scene, int frames)
{
    for (int i = 0; i < frames; ++i)
        sceneFrame(scene);
}

void putPlayerAt(Scene& scene, const glm::vec3& position)
{
    setBodyWorldMatrix(scene.player->body, glm::translate(glm::mat4(1.0f), position));
    scene.player->body->setLinearVelocity(btVector3(0, 0, 0));
}

float floorHeightAt(const Scene& scene, const glm::vec2& spot)
{
    // The spot's y is the world's z. The first surface met on the way down from 40 to -40 counts
    // as the floor.
    const btVector3 from(spot.x, 40.0f, spot.y);
    const btVector3 to(spot.x, -40.0f, spot.y);
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    scene.physicsWorld->dynamicsWorld->rayTest(from, to, ray);
    return ray.hasHit() ? float(ray.m_hitPointWorld.y()) : NAN;
}

bool placeTrapOnFloor(Scene& scene, int modelKey, const glm::vec2& spot)
{
    const float floor = floorHeightAt(scene, spot);
    if (std::isnan(floor))
        return false;
    Trap& preview = previewOf(scene, modelKey);
    // The model sits on the floor itself while the position, and with it the body, is raised by
    // the clearance.
    preview.position = glm::vec3(spot.x, floor + trapFloorClearance, spot.y);
    preview.modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(spot.x, floor, spot.y));
    setBodyWorldMatrix(preview.body, glm::translate(glm::mat4(1.0f), preview.position));
    preview.placeable = true;
    return scene.placeObject(modelKey);
}

bool aimPreviewAt(Scene& scene, const glm::vec2& spot, float standHeight)
{
    constexpr float aimReach = 5.0f; // about where the aim meets a flat floor at this pitch
    cameraPitch = -30.0f;
    // For the spot (5, 4.5) the first stand is (5, -0.5).
    glm::vec2 stand(spot.x, spot.y - aimReach);
    for (int attempt = 0; attempt < 3; ++attempt) {
        putPlayerAt(scene, glm::vec3(stand.x, standHeight, stand.y));
        runSceneFrames(scene, 3 * framesPerSecond60 / 2); // lands and stands still
        const glm::vec3 aimed = scene.selectedPreview()->position;
        if (aimed.y == trapNoSpotY)
            return false;
        // Shifts the stand by the miss: an aim that lands at z 5.0 for a wanted 4.5 moves the
        // stand 0.5 towards -z, and the next attempt drops the player there.
        stand += spot - glm::vec2(aimed.x, aimed.z);
    }
    // Reads the last attempt's aim; the correction made after it is not tried out, so a miss of
    // 0.1 or more across the floor fails.
    const glm::vec3 aimed = scene.selectedPreview()->position;
    return glm::distance(glm::vec2(aimed.x, aimed.z), spot) < 0.1f;
}

int placeDefendingTraps(Scene& scene)
{
    // The player stands north of each spot, on the plaza or in the channel.
    struct Placement {
        glm::vec2 spot;
        float standHeight; // where the player is dropped to aim
    };
    const Placement placements[defendingTrapCount] = {
        {{5.0f, 4.5f}, 2.0f},   {{6.0f, -4.5f}, 2.0f},  {{9.5f, -4.5f}, 2.0f},  {{13.0f, -5.0f}, 2.0f},
        {{-5.0f, 4.5f}, 2.0f},  {{-6.0f, -4.5f}, 2.0f}, {{-9.5f, -4.5f}, 2.0f}, {{-13.0f, -5.0f}, 2.0f},
        {{0.0f, -21.5f}, -1.5f},
    };
    // The aim works on the selected trap, so the selection is switched for the loop and put back
    // even when a spot fails.
    const int selectedBefore = selectedTrap;
    selectedTrap = 2;
    int placed = 0;
    for (const Placement& placement : placements) {
        if (!aimPreviewAt(scene, placement.spot, placement.standHeight) ||
            !scene.placeObject(ModelDamageTrap))
            break;
        placed += 1;
    }
    selectedTrap = selectedBefore;
    putPlayerAt(scene, glm::vec3(0.0f, 4.0f, -12.0f));
    return placed;
}

MatchRecord playMatch(WaveManager& waves, Scene& scene, int maxFrames,
                      const std::function<void(int frames)>& afterUpdate)
{
    MatchRecord record;
    // One past the last wave's index, so the first frame in any wave counts as a change and opens
    // the timeline.
    unsigned int shownWave = waves.waves.size();
    int shownHealth = waves.brainHealth;
    while (!waves.won && !waves.lost && record.frames < maxFrames) {
        beginQuietFrame();
        const std::map<const SceneObject*, int> before = enemiesIn(scene);
        waves.update();
        const std::map<const SceneObject*, int> after = enemiesIn(scene);
        for (const auto& [enemy, kind] : before) {
            if (after.count(enemy) == 0)
                (kind == KindBoss ? record.bossesRemoved : record.regularsRemoved) += 1;
        }
        // Only enemies still present are measured, since the bodies of removed ones may be gone.
        for (const auto& entry : after)
            record.lowestEnemyY = std::min(record.lowestEnemyY, bodyPosition(entry.first->body).y);

        record.frames += 1;
        if (afterUpdate)
            afterUpdate(record.frames);
        if (waves.currentWave != shownWave || waves.brainHealth != shownHealth) {
            shownWave = waves.currentWave;
            shownHealth = waves.brainHealth;
            char line[64];
            // Waves are shown from 1: index 2 after 90 seconds with health 7 adds " w3@90s:7".
            std::snprintf(line, sizeof line, " w%u@%.0fs:%d", shownWave + 1, record.frames * frameStep, shownHealth);
            record.timeline += line;
        }
    }
    return record;
}
