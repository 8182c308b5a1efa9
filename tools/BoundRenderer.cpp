#include "BoundRenderer.hpp"

#include "base/ContentPaths.hpp"
#include "base/ScreenSize.hpp"
#include "base/Settings.hpp"
#include "render/Camera.hpp"
#include "render/Model.hpp"
#include "render/ShadowMap.hpp"
#include "render/Skybox.hpp"
#include "render/UniformNames.hpp"
#include "scene/Scene.hpp"
#include "scene/SceneObject.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <cstddef>

// The physics wireframes' programs are the simplest the game has: position
// only, one constant colour.
BoundRenderer::BoundRenderer()
    : program(loadShaders(shaderPath("simpleVertexShader.vert"), shaderPath("simpleFragmentShader.frag"))),
      mvpLocation(uniformLocation(program, uniformName::mvp))
{
}

void BoundRenderer::draw(Scene& scene)
{
    drawShadowPass(scene);
    drawMainPass(scene, 0);
}

// Render state: the shadow map's framebuffer and the window's viewport, front
// faces culled for all but the player; back faces culled again afterwards.
void BoundRenderer::drawShadowPass(Scene& scene)
{
    glUseProgram(program);
    glBindFramebuffer(GL_FRAMEBUFFER, scene.shadowMap->framebuffer);
    glViewport(0, 0, screenWidth, screenHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const std::unique_ptr<SceneObject>& object : scene.objects) {
        glCullFace(object->kind == KindPlayer ? GL_BACK : GL_FRONT);
        drawModel(*object->model, scene.shadowMap->depthVP * object->modelMatrix);
    }
    glCullFace(GL_BACK);
}

// Render state: `framebuffer` and the window's viewport; the sky with front
// faces culled and a less-or-equal depth test, then the objects with back
// faces culled and a less test; the window's framebuffer bound afterwards.
void BoundRenderer::drawMainPass(Scene& scene, GLuint framebuffer)
{
    glUseProgram(program);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, screenWidth, screenHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const glm::mat4 toClip = scene.camera->projection() * scene.camera->view();
    glCullFace(GL_FRONT);
    glDepthFunc(GL_LEQUAL);
    drawModel(*scene.skybox->sphere, toClip * scene.skybox->modelMatrix);
    glDepthFunc(GL_LESS);
    glCullFace(GL_BACK);
    for (const std::unique_ptr<SceneObject>& object : scene.objects) {
        if (!frustumCulling || object->visible)
            drawModel(*object->model, toClip * object->modelMatrix);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// One draw call per mesh, as the game draws a model.
void BoundRenderer::drawModel(const Model& model, const glm::mat4& mvp)
{
    glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, glm::value_ptr(mvp));
    glBindVertexArray(model.vao);
    for (const MeshEntry& entry : model.entries)
        glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(entry.numIndices), GL_UNSIGNED_INT,
                                 reinterpret_cast<const void*>(std::size_t(entry.baseIndex) * sizeof(GLuint)),
                                 GLint(entry.baseVertex));
    glBindVertexArray(0);
}

// Colour and depth with stencil, as the window has them.
SingleSampleTarget::SingleSampleTarget()
{
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(2, renderbuffers);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, screenWidth, screenHeight);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, screenWidth, screenHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

SingleSampleTarget::~SingleSampleTarget()
{
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(2, renderbuffers);
}
