#include "hud/Hud.hpp"

#include <GL/glew.h>

bool Hud::load()
{
    return true;
}

void Hud::drawLoadingScreen()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Hud::draw()
{
}

void Hud::drawEndScreen(float)
{
}
