#pragma once

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "content/ContentReader.hpp"
#include "render/Shaders.hpp"
#include "scene/ModelKey.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Brain;
class btRigidBody;
class Camera;
class Model;
class ParticleEffectKind;
class ParticleSystem;
class PhysicsWorld;
class Player;
class SceneObject;
class ShadowMap;
class Skybox;
class Sound;
class Trap;

// The model files a scene loads, in loading order.
std::vector<std::string> sceneModelPaths();

// The item a killed enemy drops.
struct ItemDrop {
    int modelKey;
    int kind;
};

// The drop table for a roll from 1 to 100. Without cheat mode: coin 90 %,
// health 4 %, money 5 %, kill 1 %; with cheat mode no coin, and health 30 %,
// money 30 %, kill 40 %.
ItemDrop dropForRoll(int roll, bool cheatOn);

// The world of a match: every object, the model table, the programs, the
// physics world and the camera. Objects live in `objects` in creation order,
// which is also their update and draw order.
class Scene {
public:
    // Creates the physics world and the camera and opens the audio output;
    // nothing is loaded yet.
    Scene();
    // The same with an audio output opened beforehand.
    explicit Scene(std::unique_ptr<Sound> openedSound);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Loads every model and program and builds the player, the level, the
    // brain and the two trap previews. False at the first model that fails.
    bool load(ContentReader& files = readOnDemand());
    // Builds the programs and pictures that the hit effects share; part of
    // load, and all that a scene needs to start effects.
    void loadEffectKinds();

    // One frame of the world: the physics step, every object's update, the
    // removal of the objects that asked for it with the drops of killed
    // enemies, damage-trap fire, and the hit effects: old ones expire, a
    // requested one starts. Returns how many enemies were removed.
    int update();
    // Draws one 3D frame into the window's back buffer: the shadow pass, then
    // the sky, every object and the aimed trap preview, the physics
    // wireframes (F12) and the hit effects, which age here. Does not present it.
    void render();

    // Throws a book (ModelBook) or places the slow (ModelSlowTrap) or damage
    // trap (ModelDamageTrap) preview. True when it was done.
    bool placeObject(int request);
    void spawnEnemy(int modelKey, int spawnPoint, int health);
    // The preview of the trap slot selected now, null while books are.
    Trap* selectedPreview() const;
    // The kill power-up: every regular enemy leaves as killed; bosses stay.
    void killAllEnemies();
    // Drops an item where the killed enemy stood, chosen by a time-seeded roll.
    void rollDrop(glm::mat4 modelMatrix);
    // The aim point (0.5 above the origin) of the enemy nearest to the
    // position, or (0, -99, 0) when none is within reach.
    glm::vec3 nearestEnemy(float x, float y, float z);

    // Owned parts, declared in the reverse of the order the scene releases
    // them in, after its objects and trap previews: the models, the sphere,
    // the sky, the camera, the physics world, the shadow map, the hit effects
    // with their kinds, and last the programs every draw above uses.
    ShaderProgram depthAnimatedProgram; // shadow pass of the skinned player
    ShaderProgram depthProgram;         // shadow pass of static models
    ShaderProgram phongAnimatedProgram; // lit program of the skinned player
    ShaderProgram trapPlacementProgram; // program of the trap previews
    ShaderProgram phongProgram;         // lit program of static models
    std::unique_ptr<ParticleEffectKind> smokeKind;     // the same for every puff of smoke
    std::unique_ptr<ParticleEffectKind> explosionKind; // programs and picture of every explosion
    std::vector<std::unique_ptr<ParticleSystem>> particleSystems; // the live hit effects, oldest first
    std::unique_ptr<ShadowMap> shadowMap;
    std::unique_ptr<PhysicsWorld> physicsWorld;
    std::unique_ptr<Camera> camera;
    // The game takes it over before the scene goes (Game::run); a scene that
    // still has it, as in the tests, releases it.
    std::unique_ptr<Sound> sound;
    std::unique_ptr<Skybox> skybox;
    std::unique_ptr<Model> sphereModel;            // the previews' area sphere
    std::map<int, std::unique_ptr<Model>> models; // by ModelKey

    // Released first, by the destructor: the objects in list order, then the
    // slow and the damage trap previews.
    std::vector<std::unique_ptr<SceneObject>> objects;
    Player* player = nullptr;                  // also in objects
    Brain* brain = nullptr;                    // also in objects
    std::unique_ptr<Trap> slowTrapPreview;     // not in objects until placed
    std::unique_ptr<Trap> damageTrapPreview;   // not in objects until placed

private:
    bool loadModels(ContentReader& files);
    void loadPrograms();
    void createPlayer();
    void createLevel();
    void createBrain();
    Model& modelOf(int modelKey);
    std::unique_ptr<Trap> createTrapPreview(int modelKey, int trapType, btRigidBody* body);
    void addObject(std::unique_ptr<SceneObject> object, btRigidBody* body);
    void removeObjectAt(size_t index);
    void fireDamageTrap(Trap& trap);
    void expireEffects();
    void startRequestedEffect();
};
