/*
 * Brings up GLFW, window, context and GLEW in that order, since each needs the one before, and
 * returns null at the first failure.
 */
#include "support/HiddenWindow.hpp"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

GLFWwindow* openHiddenWindow(int width, int height, const char* title, bool debugContext)
{
    if (!glfwInit())
        return nullptr;
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, debugContext ? GLFW_TRUE : GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(width, height, title, nullptr, nullptr);
    if (window == nullptr)
        return nullptr;
    glfwMakeContextCurrent(window);
    // Has GLEW look up entry points directly, not by the old extension string, which a core
    // profile lacks.
    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK)
        return nullptr;
    return window;
}
