#pragma once

#include <GL/glew.h>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "base/ModelKey.hpp"
#include "content/ContentReader.hpp"
#include "render/Shaders.hpp"
#include "scene/ObjectParts.hpp"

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
struct TrapType;

// The world of a match: it owns every object, the loaded models, the programs,
// the physics world and the camera. Objects live in `objects` in creation
// order, which is also their update and draw order; the gameplay types make
// themselves (their factories) and the scene adds, updates and removes them.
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
    // brain and a preview of every trap type. False at the first model that
    // fails.
    bool load(ContentReader& files = readOnDemand());
    // Builds the programs and pictures that the hit effects share; part of
    // load, and all that a scene needs to start effects.
    void loadEffectKinds();

    // One frame of the world: the physics step, every object's update, the
    // removal of the objects that asked for it with the drops of killed
    // enemies, the books of firing traps, and the hit effects: old ones expire, a
    // requested one starts. Returns how many enemies were removed.
    int update();
    // Draws one 3D frame into the window's back buffer: the shadow pass, then
    // the sky, every object and the aimed trap preview, the physics
    // wireframes (F12) and the hit effects, which age here. Does not present it.
    void render();

    // Throws a book (ModelBook) or places the preview of the trap type whose
    // model key is the request. True when it was done.
    bool placeObject(int request);
    // An enemy of the type whose model has this key (Enemy::spawn).
    void spawnEnemy(int modelKey, int spawnPoint, int health);
    // The preview of the trap slot selected now, null while books are.
    Trap* selectedPreview() const;
    // The kill power-up: every regular enemy leaves as killed; bosses stay.
    void killAllEnemies();
    // Drops an item where the killed enemy stood (Item::drop).
    void rollDrop(glm::mat4 modelMatrix);

    // What the gameplay types' factories make objects of; valid while the
    // scene lives, complete once it has loaded.
    ObjectParts parts();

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
    // trap previews.
    std::vector<std::unique_ptr<SceneObject>> objects;
    Player* player = nullptr;                  // also in objects
    Brain* brain = nullptr;                    // also in objects
    // One per row of the trap table, in its order; not in objects until placed.
    std::vector<std::unique_ptr<Trap>> trapPreviews;

private:
    bool loadModels(ContentReader& files);
    void loadPrograms();
    // Appends a made object, whose body already reports to it.
    template <class Object>
    Object& add(std::unique_ptr<Object> object)
    {
        Object& added = *object;
        objects.push_back(std::move(object));
        return added;
    }
    bool placeTrap(const TrapType& type);
    void removeObjectAt(size_t index);
    void expireEffects();
    void startRequestedEffect();
};
