#pragma once

#include <gtest/gtest.h>

struct GLFWwindow;

// One hidden 3.3 core window per test process, made current on first use and
// kept until the process ends. It starts with the GL state the game sets up
// (depth test less, back faces culled) and screenWidth/screenHeight of 800x600.
GLFWwindow* sharedGlWindow();

// Base fixture for tests that need a GL context.
class GlTest : public testing::Test {
protected:
    void SetUp() override;
    GLFWwindow* window = nullptr;
};
