#pragma once

// Whole matches on the real level and models, frame by frame with a fixed
// frame time, without input or rendering, and the staging of their worlds
// (traps on the floor, the enemies counted): the GL tests' match simulations,
// the soak and the bench use them. Needs a current GL context for the scene.

#include "app/Input.hpp"
#include "gameplay/Trap.hpp"
#include "gameplay/WaveManager.hpp"
#include "physics/PhysicsWorld.hpp"
#include "scene/Scene.hpp"
#include "scene/SceneObject.hpp"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <string>

constexpr float frameStep = physicsStep; // seconds; one physics step a frame
constexpr int framesPerSecond60 = 60;
constexpr int lostMatchFrameLimit = 15 * 60 * framesPerSecond60; // an undefended match ends well before
constexpr int wonMatchFrameLimit = 20 * 60 * framesPerSecond60;  // all ten waves with traps take less

// What the input step leaves at the start of a frame in which nobody touches
// a key, with the fixed frame time.
void beginQuietFrame();

glm::vec3 bodyPosition(const btRigidBody* body);

int countKind(const Scene& scene, int kind);
// The regular enemies and bosses in the scene.
int countEnemies(const Scene& scene);

// One scene update in a quiet frame; returns the enemies removed.
int sceneFrame(Scene& scene);
void runSceneFrames(Scene& scene, int frames);

// Moves the player's body to `position`, at rest and facing +z.
void putPlayerAt(Scene& scene, const glm::vec3& position);

// Where a ray straight down through `spot` (x, z) meets the floor: its
// height, or NaN where it meets nothing.
float floorHeightAt(const Scene& scene, const glm::vec2& spot);

// Stands the preview of the trap type whose model has `modelKey` at
// `spot` on the floor as an aim at that spot would, and places it there the
// way a right click does, without walking the player there. False when there
// is no floor at the spot or something blocks the trap.
bool placeTrapOnFloor(Scene& scene, int modelKey, const glm::vec2& spot);

// Aims the selected trap's preview at `spot` on the floor the way a player
// does: drops the player at `standHeight` north of the spot, looking south
// (+z) and down a little, and steps it until the aim meets the floor at the
// spot. True when the preview stands there.
bool aimPreviewAt(Scene& scene, const glm::vec2& spot, float standHeight);

// Places damage traps on both sides of the last stretch of the routes, where
// they meet at the brain, and at the fork where routes 0 and 3 leave the
// northern channel, then puts the player out of the enemies' way. Returns
// the number of traps placed, stopping at the first spot that fails.
int placeDefendingTraps(Scene& scene);
constexpr int defendingTrapCount = 9;

// The match as the main loop runs it, with the enemies that left the world
// by kind and the brain's health over time.
struct MatchRecord {
    int frames = 0;
    int regularsRemoved = 0;
    int bossesRemoved = 0;
    float lowestEnemyY = 1e9f;
    std::string timeline; // "wave w @ seconds: brain health" at every wave start and health change
};

// Runs wave manager frames until the match is won or lost, or for at most
// `maxFrames` frames. `afterUpdate`, when given, runs after each frame's
// update with the number of frames played so far (the soak draws there).
MatchRecord playMatch(WaveManager& waves, Scene& scene, int maxFrames,
                      const std::function<void(int frames)>& afterUpdate = {});
