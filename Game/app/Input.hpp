#pragma once

#include "base/Settings.hpp"

struct GLFWwindow;

// What the input step needs from the platform: the window library's clock,
// cursor and buttons, and the two GL switches bound to F3 and F9. The game
// uses GlfwInputPlatform; tests script the readings.
class InputPlatform {
public:
    virtual ~InputPlatform() = default;
    virtual double time() = 0;
    virtual void cursorPos(double& x, double& y) = 0;
    virtual void setCursorPos(double x, double y) = 0;
    virtual int key(int glfwKey) = 0;
    virtual int mouseButton(int glfwButton) = 0;
    virtual void setWireframe(bool on) = 0;
};

class GlfwInputPlatform : public InputPlatform {
public:
    explicit GlfwInputPlatform(GLFWwindow* glfwWindow) : window(glfwWindow) {}
    double time() override;
    void cursorPos(double& x, double& y) override;
    void setCursorPos(double x, double y) override;
    int key(int glfwKey) override;
    int mouseButton(int glfwButton) override;
    void setWireframe(bool on) override;

private:
    GLFWwindow* window;
};

// The game's one input step, first thing in every Playing, Won and Lost frame.
void processInput(InputPlatform& platform);

// Puts every setting and per-frame value back to its start value, including
// the private clock of processInput. The game never calls it; tests do.
void resetInputState();
