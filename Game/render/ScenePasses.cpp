/*
 * Prepares the frame's two passes, which share one depth texture: the shadow pass fills it through
 * its framebuffer, then the main pass samples it.
 */
#include "render/ScenePasses.hpp"

#include "base/ScreenSize.hpp"
#include "render/WindowTarget.hpp"

#include <GL/glew.h>

void beginShadowPass(const ShadowMap& shadowMap)
{
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.framebuffer);
    glViewport(0, 0, screenWidth, screenHeight);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void castShadow(Drawable& object, const ShadowMap& shadowMap)
{
    glUseProgram(shadowMap.depthProgram);
    object.drawShadow(shadowMap.depthProgram);
}

void beginMainPass(const ShadowMap& shadowMap)
{
    bindWindowFramebuffer();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // This unit stays active afterwards, so later texture binds must select their own.
    glActiveTexture(GL_TEXTURE0 + shadowMapTextureUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap.depthTexture);
}
