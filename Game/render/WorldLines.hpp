#pragma once

#include "render/GlObjects.hpp"

#include <GL/glew.h>
#include <glm/vec3.hpp>

// Single line segments drawn in world space with the camera's
// view-projection, each at once: the physics wireframes (F12). Their colour
// comes from the line program.
class WorldLines {
public:
    // Builds the line program, its buffer and vertex array; needs a current
    // GL context.
    void createLineResources();
    // Deletes what createLineResources built; may run again.
    void releaseLineResources();

    // One segment as two points and a line, so that even a segment whose
    // ends coincide shows. Uses whatever depth, blend and polygon state the
    // frame has; leaves no vertex array bound.
    void drawSegment(const glm::vec3& from, const glm::vec3& to);

    ShaderProgram program; // the line program
    GLint mvpLocation = 0; // "MVP" in program
    Buffer lineBuffer;     // the two end points of the segment being drawn
    VertexArray vao;
};
