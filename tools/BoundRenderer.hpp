#pragma once

// The machine's limit for a frame: the triangles the scene has just rendered,
// drawn again by the simplest programs (position only, one constant colour)
// in the same passes, at the same size and multisampling. What the game's own
// programs, state changes, HUD and effects cost shows as the time over it.

#include "render/Shaders.hpp"

#include <GL/glew.h>
#include <glm/mat4x4.hpp>

class Model;
class Scene;

class BoundRenderer {
public:
    BoundRenderer();

    // Both passes, unfinished: the caller times them up to its glFinish.
    void draw(Scene& scene);
    // Shadow pass: every object's depth from the light into the shadow map,
    // culling as the game's depth draws do.
    void drawShadowPass(Scene& scene);
    // Main pass: into `framebuffer` (0 the window), the sky from inside, then
    // the objects that passed the frustum test.
    void drawMainPass(Scene& scene, GLuint framebuffer);

private:
    void drawModel(const Model& model, const glm::mat4& mvp);

    ShaderProgram program;
    GLint mvpLocation = -1;
};

// A target of the window's size without multisampling, for what the window's
// four samples cost the simplest programs' main pass.
class SingleSampleTarget {
public:
    SingleSampleTarget();
    ~SingleSampleTarget();
    SingleSampleTarget(const SingleSampleTarget&) = delete;
    SingleSampleTarget& operator=(const SingleSampleTarget&) = delete;

    GLuint framebuffer = 0;

private:
    GLuint renderbuffers[2] = {};
};
