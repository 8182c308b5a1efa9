/*
 * Sends later draws to framebuffer 0 and resets the viewport, which binding alone leaves
 * unchanged.
 */
#include "render/WindowTarget.hpp"

#include "base/ScreenSize.hpp"

#include <GL/glew.h>

void bindWindowFramebuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
}
