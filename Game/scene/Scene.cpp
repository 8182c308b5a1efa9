#include "scene/Scene.hpp"

#include "audio/Sound.hpp"
#include "base/ContentPaths.hpp"
#include "base/DebugTrace.hpp"
#include "base/Random.hpp"
#include "base/Settings.hpp"
#include "gameplay/Book.hpp"
#include "gameplay/Brain.hpp"
#include "gameplay/Enemy.hpp"
#include "gameplay/Item.hpp"
#include "gameplay/Map.hpp"
#include "gameplay/Player.hpp"
#include "gameplay/Trap.hpp"
#include "physics/BulletDebug.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Camera.hpp"
#include "render/Light.hpp"
#include "render/Model.hpp"
#include "render/ParticleSystem.hpp"
#include "render/ScenePasses.hpp"
#include "render/Shaders.hpp"
#include "render/ShadowMap.hpp"
#include "render/Skybox.hpp"
#include "scene/SceneObject.hpp"

#include <cassert>
#include <string>

namespace {

// Where damage traps fire from and aim at, above their own and the target's
// positions; the negative speed sends the book towards the reference point.
const glm::vec3 trapMuzzleLift{0.0f, 1.5f, 0.0f};
const glm::vec3 trapAimLift{0.0f, 0.5f, 0.0f};
constexpr float trapBookSpeed = -5.0f;

// The player's book leaves in front of the player along the line of sight,
// rising slightly: its velocity is (start − reference) × 15.
const glm::vec3 throwStartLift{0.0f, 0.5f, 0.0f};
const glm::vec3 throwReferenceLift{0.0f, 0.7f, 0.0f};
constexpr float throwSpeed = 15.0f;

const glm::vec3 noEnemyInReach{0.0f, -99.0f, 0.0f};
const glm::vec3 outOfEveryView{0.0f, -10000.0f, 0.0f}; // far below the level and beyond the far plane

constexpr float effectLifetime = 3.0f; // seconds a hit effect is shown
constexpr float enemyReachSquared = 99999.0f;

constexpr int slowTrapType = KindSlowTrap;
constexpr int damageTrapType = KindDamageTrap;

// The models in loading order, with their trace lines. The sphere of the trap
// previews comes last and is kept outside the table (key -1 here).
struct ModelFile {
    const char* path;
    const char* trace;
    int key;
};
constexpr int sphereModelKey = -1;
const ModelFile modelFiles[] = {
    {"Player/player.dae", "Player model loaded.", ModelPlayer},
    {wallsModelFile, "Map-Walls model loaded.", ModelWalls},
    {floorModelFile, "Map-Bottom model loaded.", ModelFloor},
    {"Enemy/TV/TV.obj", "Enemy TV model loaded.", ModelTelevision},
    {"Enemy/iphone/iphone.obj", "Enemy iphone model loaded.", ModelPhone},
    {"Enemy/ball/ball.obj", "Enemy speaker model loaded.", ModelSpeaker},
    {"Enemy/endboss/endboss.obj", "Enemy endboss model loaded.", ModelEndBoss},
    {"Enemy/boss/endboss.obj", "Enemy boss model loaded.", ModelBoss},
    {"Book/Book.obj", "Book model loaded.", ModelBook},
    {"Brain/brain.obj", "Brain model loaded.", ModelBrain},
    {"Coin/coin.obj", "Coin model loaded.", ModelCoin},
    {"PU_Health/heart.obj", "PowerUP-Health model loaded.", ModelHealthPowerUp},
    {"PU_Money/coin.obj", "PowerUP-Money model loaded.", ModelMoneyPowerUp},
    {"PU_Kill/skull.obj", "PowerUP-Kill model loaded.", ModelKillPowerUp},
    {"Trap_Slow/trap_slow.obj", "Slow Trap model loaded.", ModelSlowTrap},
    {"Trap_Dmg/trap_dmg.obj", "Damage Trap model loaded.", ModelDamageTrap},
    {sphereModelFile, "Sphere model loaded.", sphereModelKey},
};

bool isEnemy(const SceneObject& object)
{
    return object.kind == KindEnemy || object.kind == KindBoss;
}

} // namespace

ItemDrop dropForRoll(int roll, bool cheatOn)
{
    const int healthFrom = cheatOn ? 1 : 91;
    const int moneyFrom = cheatOn ? 31 : 95;
    const int killFrom = cheatOn ? 61 : 100;
    if (roll >= killFrom)
        return {ModelKillPowerUp, KindKillPowerUp};
    if (roll >= moneyFrom)
        return {ModelMoneyPowerUp, KindMoneyPowerUp};
    if (roll >= healthFrom)
        return {ModelHealthPowerUp, KindHealthPowerUp};
    return {ModelCoin, KindCoin};
}

std::vector<std::string> sceneModelPaths()
{
    std::vector<std::string> paths;
    for (const ModelFile& file : modelFiles)
        paths.push_back(modelPath(file.path));
    return paths;
}

Scene::Scene() : Scene(std::make_unique<Sound>()) {}

Scene::Scene(std::unique_ptr<Sound> openedSound)
    : physicsWorld(std::make_unique<PhysicsWorld>()), camera(std::make_unique<Camera>()),
      sound(std::move(openedSound))
{
}

// The objects go first, in list order, then the slow and the damage trap
// previews; the members follow in the reverse of their declaration order.
Scene::~Scene()
{
    for (std::unique_ptr<SceneObject>& object : objects)
        object.reset();
    slowTrapPreview.reset();
    damageTrapPreview.reset();
}

bool Scene::load(ContentReader& files)
{
    if (!loadModels(files))
        return false;
    loadPrograms();
    loadEffectKinds();

    shadowMap = std::make_unique<ShadowMap>();
    if (!shadowMap->init(lightPosition, depthProgram, phongProgram, phongAnimatedProgram))
        return false;
    skybox = std::make_unique<Skybox>(camera.get());
    if (!skybox->init(files))
        return false;

    createPlayer();
    createLevel();
    createBrain();
    slowTrapPreview = createTrapPreview(ModelSlowTrap, slowTrapType, physicsWorld->createTrapBody());
    damageTrapPreview = createTrapPreview(ModelDamageTrap, damageTrapType, physicsWorld->createTrapBody());
    return true;
}

// Loads every model in table order. A model that fails ends the load; the
// ones before it are in the table and go with the scene.
bool Scene::loadModels(ContentReader& files)
{
    for (const ModelFile& file : modelFiles) {
        auto model = std::make_unique<Model>();
        if (!model->loadMesh(modelPath(file.path), files))
            return false;
        debugTrace(file.trace);
        if (file.key == sphereModelKey)
            sphereModel = std::move(model);
        else
            models[file.key] = std::move(model);
    }
    return true;
}

// NOTE: a program that fails to build is 0 and not an error: whatever uses
// it simply draws nothing visible.
void Scene::loadPrograms()
{
    phongProgram = loadNamedProgram("phongShader");
    trapPlacementProgram = loadNamedProgram("trapPlacementShader");
    phongAnimatedProgram = loadNamedProgram("phongShaderAnimated");
    depthProgram = loadNamedProgram("depthShader");
    depthAnimatedProgram = loadNamedProgram("depthShaderAnimated");
}

// NOTE: a kind whose picture is missing still starts effects; they run and
// draw without a picture, as a program that fails to build draws nothing.
void Scene::loadEffectKinds()
{
    explosionKind = std::make_unique<ParticleEffectKind>();
    explosionKind->load(ParticleExplosion);
    smokeKind = std::make_unique<ParticleEffectKind>();
    smokeKind->load(ParticleSmoke);
    // The renderer compiles its own code for a program at the first update
    // and draw in a given state, which without a warm shader cache takes
    // longer than a frame. One effect of each kind runs a frame now, far out
    // of any view, so that the first hit of the match does not wait for it.
    // Its random numbers come before the match's first reseed.
    for (const ParticleEffectKind* kind : {explosionKind.get(), smokeKind.get()}) {
        ParticleSystem warmUp;
        warmUp.init(*kind, outOfEveryView);
        warmUp.renderEffect(0.0f);
    }
}

// The loaded model of a key: every key has one once the models are loaded.
Model& Scene::modelOf(int modelKey)
{
    const auto found = models.find(modelKey);
    assert(found != models.end() && found->second != nullptr && "An object is made before its model was loaded");
    return *found->second;
}

void Scene::createPlayer()
{
    btRigidBody* body = physicsWorld->createPlayerBody();
    auto created =
        std::make_unique<Player>(modelOf(ModelPlayer), phongAnimatedProgram, depthAnimatedProgram, body, camera.get());
    player = created.get();
    player->world = physicsWorld->dynamicsWorld;
    // The only time the skinned depth program receives the light's matrix.
    shadowMap->sendLightMatrix(player->shadowProgram);
    addObject(std::move(created), body);
}

void Scene::createLevel()
{
    auto floor = std::make_unique<Map>(modelOf(ModelFloor), phongProgram, KindFloor);
    addObject(std::move(floor), physicsWorld->createFloorBody());
    auto walls = std::make_unique<Map>(modelOf(ModelWalls), phongProgram, KindWalls);
    addObject(std::move(walls), physicsWorld->createWallsBody());
}

void Scene::createBrain()
{
    btRigidBody* body = physicsWorld->createBrainBody();
    auto created = std::make_unique<Brain>(modelOf(ModelBrain), phongProgram, body);
    brain = created.get();
    addObject(std::move(created), body);
}

// A trap that follows the aim while its slot is selected; it stays out of
// objects until it is placed.
std::unique_ptr<Trap> Scene::createTrapPreview(int modelKey, int trapType, btRigidBody* body)
{
    auto preview =
        std::make_unique<Trap>(modelOf(modelKey), sphereModel.get(), phongProgram, trapPlacementProgram, body, trapType);
    preview->world = physicsWorld->dynamicsWorld;
    body->setUserPointer(preview.get());
    return preview;
}

// The body reports its contacts to the object through its user pointer.
void Scene::addObject(std::unique_ptr<SceneObject> object, btRigidBody* body)
{
    body->setUserPointer(object.get());
    objects.push_back(std::move(object));
}

int Scene::update()
{
    physicsWorld->dynamicsWorld->stepSimulation(frameTime, maxPhysicsSubSteps, physicsStep);

    // NOTE: objects appended during the walk (drops, trap-fired books) are
    // reached in this same walk; a removal leaves the index on the next one.
    int removedEnemies = 0;
    size_t i = 0;
    while (i < objects.size()) {
        SceneObject* object = objects[i].get();
        if (object->removeFlag) {
            if (isEnemy(*object)) {
                removedEnemies += 1;
                // An enemy leaves either killed, with a drop, or by reaching the brain.
                if (object->killed)
                    rollDrop(object->modelMatrix);
                else
                    brain->enemyArrived(object->kind);
            }
            removeObjectAt(i);
            continue;
        }
        object->update(frameTime);
        if (object->kind == KindDamageTrap)
            fireDamageTrap(*static_cast<Trap*>(object));
        i += 1;
    }

    if (Trap* preview = selectedPreview())
        preview->update(frameTime);

    expireEffects();
    startRequestedEffect();
    return removedEnemies;
}

// An effect goes in the first update after it has run for more than
// effectLifetime, whatever its particles still do.
void Scene::expireEffects()
{
    size_t i = 0;
    while (i < particleSystems.size()) {
        if (particleSystems[i]->time > effectLifetime) {
            particleSystems.erase(particleSystems.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        i += 1;
    }
}

// NOTE: hits overwrite the one request, so of several hits in a frame only
// the last one reported by the physics step gets an effect.
void Scene::startRequestedEffect()
{
    if (!effectRequested)
        return;
    assert(explosionKind != nullptr && smokeKind != nullptr && "An effect starts before its kinds were loaded");
    auto effect = std::make_unique<ParticleSystem>();
    const bool fire = particleTypeForHit(effectKind) == ParticleExplosion;
    effect->init(fire ? *explosionKind : *smokeKind, effectPosition);
    particleSystems.push_back(std::move(effect));
}

// The object goes last, after its body and the trace line.
void Scene::removeObjectAt(size_t index)
{
    const std::unique_ptr<SceneObject> object = std::move(objects[index]);
    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(index));
    physicsWorld->removeBody(object->body);
    debugTrace("DELETE");
}

// Aims a placed damage trap at the nearest enemy and fires a book when an
// enemy has entered its area.
void Scene::fireDamageTrap(Trap& trap)
{
    const glm::vec3 target = nearestEnemy(trap.position.x, trap.position.y, trap.position.z);
    trap.target = target;
    if (!trap.fireRequested)
        return;
    trap.fireRequested = false;
    btRigidBody* body =
        physicsWorld->createBookBody(trap.position + trapMuzzleLift, target + trapAimLift, trapBookSpeed);
    addObject(std::make_unique<Book>(modelOf(ModelBook), phongProgram, body), body);
}

void Scene::render()
{
    assert(shadowMap != nullptr && skybox != nullptr && "The scene is rendered before it was loaded");
    const glm::mat4 projection = camera->projection();
    const glm::mat4 view = camera->view();
    renderShadowPass(*shadowMap, objects);
    renderMainPass(projection, view, *shadowMap, *skybox, objects, selectedPreview());
    // Over the finished main pass, in its framebuffer and depth: the physics
    // wireframes, then the hit effects (each sets up its own render state).
    drawPhysicsWireframes(*physicsWorld->dynamicsWorld);
    for (const std::unique_ptr<ParticleSystem>& effect : particleSystems)
        effect->renderEffect(frameTime);
    // Once a rendered frame: the audio system's own work and the mute setting.
    sound->update();
}

Trap* Scene::selectedPreview() const
{
    switch (selectedTrap) {
    case SlotSlowTrap:
        return slowTrapPreview.get();
    case SlotDamageTrap:
        return damageTrapPreview.get();
    default:
        return nullptr;
    }
}

bool Scene::placeObject(int request)
{
    if (request == ModelBook) {
        btRigidBody* body = physicsWorld->createBookBody(frontPoint + throwStartLift,
                                                          backPoint + throwReferenceLift, throwSpeed);
        addObject(std::make_unique<Book>(modelOf(ModelBook), phongProgram, body), body);
        return true;
    }
    if (request != ModelSlowTrap && request != ModelDamageTrap)
        return false;

    const bool slow = request == ModelSlowTrap;
    std::unique_ptr<Trap>& preview = slow ? slowTrapPreview : damageTrapPreview;
    if (!preview->place())
        return false;

    sound->playTrapSound();
    const Trap& placed = *preview;
    objects.push_back(std::move(preview));
    btRigidBody* nextPreviewBody = physicsWorld->createTrapBody();
    // The area reports enemies in range to the placed trap through its body.
    physicsWorld->createTrapAreaBody(placed.position, placed.body, !slow);
    preview = createTrapPreview(request, slow ? slowTrapType : damageTrapType, nextPreviewBody);
    return true;
}

void Scene::spawnEnemy(int modelKey, int spawnPoint, int health)
{
    const EnemyShape shape = enemyShapeFor(modelKey);
    btRigidBody* body =
        physicsWorld->createEnemyBody(shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z);
    addObject(std::make_unique<Enemy>(modelOf(modelKey), phongProgram, body, spawnPoint, health, shape), body);
}

void Scene::killAllEnemies()
{
    for (const std::unique_ptr<SceneObject>& object : objects) {
        if (object->kind == KindEnemy)
            object->setRemove(true);
    }
}

void Scene::rollDrop(glm::mat4 modelMatrix)
{
    const int roll = timeSeededRandom() % 100 + 1;
    btRigidBody* body = physicsWorld->createItemBody(modelMatrix);
    const ItemDrop drop = dropForRoll(roll, cheatMode);
    auto item = std::make_unique<Item>(modelOf(drop.modelKey), phongProgram, body, drop.kind);
    debugTrace("Rolled: " + std::to_string(roll));
    addObject(std::move(item), body);
}

glm::vec3 Scene::nearestEnemy(float x, float y, float z)
{
    const glm::vec3 position{x, y, z};
    glm::vec3 nearest = noEnemyInReach;
    float best = enemyReachSquared;
    for (const std::unique_ptr<SceneObject>& object : objects) {
        if (!isEnemy(*object))
            continue;
        const glm::vec3 aimPoint = glm::vec3(object->modelMatrix * glm::vec4(0.0f, 0.5f, 0.0f, 1.0f));
        const glm::vec3 offset = position - aimPoint;
        const float distanceSquared = glm::dot(offset, offset);
        if (distanceSquared < best) {
            nearest = aimPoint;
            best = distanceSquared;
        }
    }
    return nearest;
}
