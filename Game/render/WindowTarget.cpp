#include "render/WindowTarget.hpp"

#include "app/Game.hpp"

#include <GL/glew.h>

void bindWindowFramebuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
}
