#include "scene/Scene.hpp"

#include "audio/Sound.hpp"
#include "base/ScreenSize.hpp"
#include "base/Settings.hpp"
#include "gameplay/Trap.hpp"
#include "physics/BulletDebug.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Camera.hpp"
#include "render/ParticleSystem.hpp"
#include "render/ShadowMap.hpp"
#include "render/Skybox.hpp"
#include "render/WindowTarget.hpp"
#include "scene/SceneObject.hpp"

#include <cassert>

void Scene::render()
{
    assert(shadowMap != nullptr && skybox != nullptr && "The scene is rendered before it was loaded");
    const glm::mat4 projection = camera->projection();
    const glm::mat4 view = camera->view();
    renderShadowPass();
    renderMainPass(projection, view);
    // Over the finished main pass, in its framebuffer and depth: the physics
    // wireframes, then the hit effects (each sets up its own render state).
    drawPhysicsWireframes(*physicsWorld->dynamicsWorld);
    for (const std::unique_ptr<ParticleSystem>& effect : particleSystems)
        effect->renderEffect(frameTime);
    // Once a rendered frame: the audio system's own work and the mute setting.
    sound->update();
}

// Shadow pass: every object's depth from the light. Nothing is culled against
// the view here, and the trap previews cast no shadow.
void Scene::renderShadowPass()
{
    // Setup render state: the shadow map's depth-only framebuffer at the
    // window's size, back faces culled (each caster turns to front faces and
    // back), depth test as the game keeps it. Nothing to restore: the main
    // pass sets up its own.
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap->framebuffer);
    glViewport(0, 0, screenWidth, screenHeight);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const std::unique_ptr<SceneObject>& object : objects) {
        glUseProgram(depthProgram);
        object->drawShadow(shadowMap->depthProgram);
    }
}

// Main pass: the sky first, then every object, the aimed trap preview last, so
// that its translucent area sphere is blended over the finished scene.
void Scene::renderMainPass(const glm::mat4& projection, const glm::mat4& view)
{
    // Setup render state: the window's framebuffer, back faces culled, the
    // shadow map's depth texture on its unit for the lit programs; the sky and
    // each object draw set and put back their own changes, and blend only
    // around themselves while the transparency setting is on.
    bindWindowFramebuffer();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0 + shadowMapTextureUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap->depthTexture);

    skybox->draw();
    for (const std::unique_ptr<SceneObject>& object : objects)
        object->draw(projection, view);
    if (Trap* preview = selectedPreview())
        preview->draw(projection, view);
}
