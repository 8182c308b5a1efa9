#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

struct GLFWwindow;

// One hidden 3.3 core window per test process, made current on first use and
// kept until the process ends. It starts with the GL state the game sets up
// (depth test less, back faces culled) and screenWidth/screenHeight of 800x600.
// It is a debug context: every driver message goes to the trace, and an
// error-type message fails the running test.
GLFWwindow* sharedGlWindow();

// Routes the current context's driver messages to the trace and fails the
// running test on an error-type one; the shared window starts that way.
bool failTestsOnGlErrors();

// While it lives, error-type driver messages are expected, as in a test that
// hands the driver a broken shader on purpose: they are counted instead of
// failing the test.
class ExpectedGlErrors {
public:
    ExpectedGlErrors();
    ~ExpectedGlErrors();
    ExpectedGlErrors(const ExpectedGlErrors&) = delete;
    ExpectedGlErrors& operator=(const ExpectedGlErrors&) = delete;

    int count() const { return errors; }

private:
    int errors = 0;
    int* outer;
};

// Base fixture for tests that need a GL context.
class GlTest : public testing::Test {
protected:
    void SetUp() override;
    GLFWwindow* window = nullptr;
};

// The names of every program object that exists now, among the first few
// thousand names: what a test compares to see that no program was built.
std::vector<GLuint> liveProgramNames();
