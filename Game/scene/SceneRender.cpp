#include "scene/Scene.hpp"

#include "audio/Sound.hpp"
#include "base/Settings.hpp"
#include "gameplay/Trap.hpp"
#include "physics/BulletDebug.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Camera.hpp"
#include "render/ParticleSystem.hpp"
#include "render/ScenePasses.hpp"
#include "scene/SceneObject.hpp"

#include <cassert>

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
