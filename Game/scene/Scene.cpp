#include "scene/Scene.hpp"

#include "app/Game.hpp"

#include <GL/glew.h>

bool Scene::load()
{
    return true;
}

void Scene::render()
{
    glViewport(0, 0, screenWidth, screenHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
