#include "scene/Scene.hpp"

#include "audio/Sound.hpp"
#include "base/ContentPaths.hpp"
#include "base/DebugTrace.hpp"
#include "base/EnemyTypes.hpp"
#include "base/ModelKey.hpp"
#include "base/ModelTable.hpp"
#include "base/Settings.hpp"
#include "base/TrapTypes.hpp"
#include "gameplay/Book.hpp"
#include "gameplay/Brain.hpp"
#include "gameplay/Enemy.hpp"
#include "gameplay/EnemyQueries.hpp"
#include "gameplay/Item.hpp"
#include "gameplay/Map.hpp"
#include "gameplay/Player.hpp"
#include "gameplay/Trap.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Camera.hpp"
#include "render/Light.hpp"
#include "render/Model.hpp"
#include "render/ParticleSystem.hpp"
#include "render/Shaders.hpp"
#include "render/ShadowMap.hpp"
#include "render/Skybox.hpp"
#include "scene/SceneObject.hpp"

#include <cassert>
#include <string>

namespace {

const glm::vec3 outOfEveryView{0.0f, -10000.0f, 0.0f}; // far below the level and beyond the far plane

constexpr float effectLifetime = 3.0f; // seconds a hit effect is shown

// A placed trap whose type fires books; null for every other object.
Trap* firingTrap(SceneObject& object)
{
    const TrapType* type = findTrapType(object.kind);
    return type != nullptr && type->effect == TrapEffect::FireBooks ? static_cast<Trap*>(&object) : nullptr;
}

} // namespace

Scene::Scene() : Scene(std::make_unique<Sound>()) {}

Scene::Scene(std::unique_ptr<Sound> openedSound)
    : physicsWorld(std::make_unique<PhysicsWorld>()), camera(std::make_unique<Camera>()),
      sound(std::move(openedSound))
{
}

// The objects go first, in list order, then the trap previews in table order;
// the members follow in the reverse of their declaration order.
Scene::~Scene()
{
    for (std::unique_ptr<SceneObject>& object : objects)
        object.reset();
    for (std::unique_ptr<Trap>& preview : trapPreviews)
        preview.reset();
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

    player = &add(Player::create(parts()));
    // The only time the skinned depth program receives the light's matrix.
    shadowMap->sendLightMatrix(player->shadowProgram);
    for (std::unique_ptr<Map>& piece : Map::createLevel(parts()))
        add(std::move(piece));
    brain = &add(Brain::create(parts()));
    for (const TrapType& type : trapTypes())
        trapPreviews.push_back(Trap::makePreview(parts(), type));
    return true;
}

// Loads every model in table order. A model that fails ends the load; the
// ones before it are in the table and go with the scene.
bool Scene::loadModels(ContentReader& files)
{
    for (const ModelFile& file : modelTable()) {
        auto model = std::make_unique<Model>();
        if (!model->loadMesh(modelPath(file.path), files))
            return false;
        debugTrace(file.loadedTrace);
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

ObjectParts Scene::parts()
{
    return {*physicsWorld, models, sphereModel.get(), camera.get(),
            phongProgram, phongAnimatedProgram, depthAnimatedProgram, trapPlacementProgram};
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
            if (isEnemyKind(object->kind)) {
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
        if (Trap* trap = firingTrap(*object)) {
            if (std::unique_ptr<Book> book = trap->aimAndFire(objects, parts()))
                add(std::move(book));
        }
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

Trap* Scene::selectedPreview() const
{
    const TrapType* type = trapTypeInSlot(selectedTrap);
    return type != nullptr ? trapPreviews[rowOf(*type)].get() : nullptr;
}

bool Scene::placeObject(int request)
{
    if (request == ModelBook) {
        add(Book::throwFromPlayer(parts()));
        return true;
    }
    for (const TrapType& type : trapTypes()) {
        if (type.modelKey == request)
            return placeTrap(type);
    }
    return false;
}

// The type's preview becomes a placed trap among the objects, with the area
// body that reports enemies in range to it, and a fresh preview takes its
// place. Nothing changes when the preview cannot be placed.
bool Scene::placeTrap(const TrapType& type)
{
    std::unique_ptr<Trap>& preview = trapPreviews[rowOf(type)];
    if (!preview->place())
        return false;

    sound->playTrapSound();
    const Trap& placed = add(std::move(preview));
    std::unique_ptr<Trap> next = Trap::makePreview(parts(), type);
    physicsWorld->createTrapAreaBody(placed.position, placed.body, type.areaRadius);
    preview = std::move(next);
    return true;
}

void Scene::spawnEnemy(int modelKey, int spawnPoint, int health)
{
    add(Enemy::spawn(parts(), enemyTypeFor(modelKey), spawnPoint, health));
}

void Scene::killAllEnemies()
{
    killRegularEnemies(objects);
}

void Scene::rollDrop(glm::mat4 modelMatrix)
{
    add(Item::drop(parts(), modelMatrix));
}
