/*
 * Switches GL blending and polygon mode; the transparency setting must not change between an
 * enable and its disable, or blending stays on.
 */
#include "render/RenderState.hpp"

#include "base/Settings.hpp"

#include <GL/glew.h>

void enableTransparencyBlending()
{
    if (!transparency)
        return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBlendEquation(GL_FUNC_ADD);
}

void disableTransparencyBlending()
{
    if (transparency)
        glDisable(GL_BLEND);
}

void drawPolygonsAsWireframe(bool on)
{
    glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
}
