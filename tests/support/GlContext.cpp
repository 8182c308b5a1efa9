/*
 * Gives the GL tests one hidden window, whose context GlTest::SetUp makes current again before
 * each test. The first sharedGlWindow call builds it, and later calls return the same pointer,
 * null included, so a failed start is not tried again.
 */
#include "support/GlContext.hpp"

#include "app/Game.hpp"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>

namespace {

GLFWwindow* createHiddenWindow()
{
    if (!glfwInit())
        return nullptr;
    // Hints apply only to windows created after them.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    GLFWwindow* window = glfwCreateWindow(800, 600, "Quillmoor tests", nullptr, nullptr);
    if (window == nullptr)
        return nullptr;
    glfwMakeContextCurrent(window);
    glewExperimental = GL_TRUE;
    // glewInit looks up the GL functions through the current context, so the window's context must
    // be made current first.
    if (glewInit() != GLEW_OK)
        return nullptr;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    screenWidth = 800;
    screenHeight = 600;
    std::atexit(glfwTerminate);
    return window;
}

} // namespace

GLFWwindow* sharedGlWindow()
{
    static GLFWwindow* window = createHiddenWindow();
    return window;
}

void GlTest::SetUp()
{
    window = sharedGlWindow();
    ASSERT_NE(window, nullptr) << "no GL 3.3 core context (is DISPLAY set?)";
    glfwMakeContextCurrent(window);
    // Drop errors left by an earlier test so each test sees only its own.
    while (glGetError() != GL_NO_ERROR) {
    }
}
