#include "support/GlContext.hpp"

#include "app/GlDebug.hpp"
#include "app/Input.hpp"
#include "base/ScreenSize.hpp"
#include "support/HiddenWindow.hpp"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <dlfcn.h>
#include <link.h>
#include <sanitizer/lsan_interface.h>
#define QUILLMOOR_LEAK_CHECK_AFTER_GLFW_ENDS 1
#endif
#endif

namespace {

// Counter of the innermost ExpectedGlErrors scope, null outside of one.
int* expectedErrors = nullptr;

// Every driver message reaches the trace as in the game; an error-type
// message fails the test that caused it (the output is synchronous, so the
// message arrives inside the test's own GL call) unless the test expects it.
void GLAPIENTRY failOnGlError(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                              const GLchar* message, const void* userParam)
{
    traceGlDebugMessage(source, type, id, severity, length, message, userParam);
    if (type != GL_DEBUG_TYPE_ERROR)
        return;
    if (expectedErrors != nullptr)
        ++*expectedErrors;
    else
        ADD_FAILURE() << glDebugLine(type, severity, message);
}

#ifdef QUILLMOOR_LEAK_CHECK_AFTER_GLFW_ENDS
// Takes one more reference on every library loaded now, never given back, so
// that none is unloaded before the process ends.
void keepLoadedLibraries()
{
    dl_iterate_phdr(
        [](dl_phdr_info* library, size_t, void*) {
            if (library->dlpi_name != nullptr && library->dlpi_name[0] != '\0')
                dlopen(library->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
            return 0;
        },
        nullptr);
}
#endif

// Ends GLFW when the test process exits. NOTE: in the sanitized build the
// leak check runs right after, once the GL driver has shut down: its threads
// have ended, so the check reads a process whose threads all stand still
// (the main one and none of the driver's), and what the driver frees when it
// shuts down is no longer counted. The libraries stay loaded, so that what
// they keep in their own globals is still reachable and theirs.
void terminateGlfw()
{
#ifdef QUILLMOOR_LEAK_CHECK_AFTER_GLFW_ENDS
    keepLoadedLibraries();
#endif
    glfwTerminate();
#ifdef QUILLMOOR_LEAK_CHECK_AFTER_GLFW_ENDS
    __lsan_do_leak_check();
#endif
}

GLFWwindow* createHiddenWindow()
{
    GLFWwindow* window = openHiddenWindow(800, 600, "Quillmoor tests", true);
    if (window == nullptr || !failTestsOnGlErrors())
        return nullptr;
    std::atexit(terminateGlfw);
    return window;
}

// Every test starts from the state the game sets up at start, whatever an
// earlier test in the same process left behind.
void restoreStartState()
{
    resetInputState();
    screenWidth = 800;
    screenHeight = 600;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, screenWidth, screenHeight);
    glUseProgram(0);
    glBindVertexArray(0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE0);
}

} // namespace

ExpectedGlErrors::ExpectedGlErrors() : outer(expectedErrors)
{
    expectedErrors = &errors;
}

ExpectedGlErrors::~ExpectedGlErrors()
{
    expectedErrors = outer;
}

bool failTestsOnGlErrors()
{
    return routeGlDebugOutput(failOnGlError);
}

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
    restoreStartState();
    // Drop errors left by an earlier test so each test sees only its own.
    while (glGetError() != GL_NO_ERROR) {
    }
}

std::vector<GLuint> liveProgramNames()
{
    constexpr GLuint namesLooked = 4096;
    std::vector<GLuint> names;
    for (GLuint name = 1; name < namesLooked; ++name) {
        if (glIsProgram(name))
            names.push_back(name);
    }
    return names;
}
