#pragma once

#include "render/Drawable.hpp"
#include "render/ShadowMap.hpp"
#include "render/Skybox.hpp"

#include <glm/mat4x4.hpp>

// The two passes of a 3D frame over the scene's objects, each in list order
// and without sorting. `objects` is any list of owners of Drawables, such as
// the scene's own.

// Setup render state of the shadow pass: the shadow map's depth-only
// framebuffer at the window's size, cleared, back faces culled (each caster
// turns to front faces and back), depth test as the game keeps it. Nothing
// to restore: the main pass sets up its own.
void beginShadowPass(const ShadowMap& shadowMap);
// One object's depth from the light, with the shadow map's depth program.
void castShadow(Drawable& object, const ShadowMap& shadowMap);

// Shadow pass: every object's depth from the light. Nothing is culled against
// the view here, and the trap previews, which are not among the objects,
// cast no shadow.
template <typename Objects>
void renderShadowPass(const ShadowMap& shadowMap, const Objects& objects)
{
    beginShadowPass(shadowMap);
    for (const auto& object : objects)
        castShadow(*object, shadowMap);
}

// Setup render state of the main pass: the window's framebuffer, cleared,
// back faces culled, the shadow map's depth texture on its unit for the lit
// programs; the sky and each object draw set and put back their own changes,
// and blend only around themselves while the transparency setting is on.
void beginMainPass(const ShadowMap& shadowMap);

// Main pass: the sky first, then every object, the aimed trap preview (or
// null) last, so that its translucent area sphere is blended over the
// finished scene.
template <typename Objects>
void renderMainPass(const glm::mat4& projection, const glm::mat4& view, const ShadowMap& shadowMap,
                    Skybox& skybox, const Objects& objects, Drawable* aimedPreview)
{
    beginMainPass(shadowMap);
    skybox.draw();
    for (const auto& object : objects)
        object->draw(projection, view);
    if (aimedPreview != nullptr)
        aimedPreview->draw(projection, view);
}
