/*
 * Holds key, button, cursor and clock state in memory for a test to set, and answers the
 * InputPlatform calls from it.
 */
#pragma once

#include "app/Input.hpp"

#include <GLFW/glfw3.h>

#include <map>

// Scripted input that behaves like GLFW with sticky keys and buttons: a key
// released since the last read still reads as pressed once.
class FakeInput : public InputPlatform {
public:
    // Time stands still until the test assigns a new value.
    double now = 0.0;
    double cursorX = 0.0;
    double cursorY = 0.0;
    int wireframeCalls = 0;
    bool lastWireframe = false;

    void press(int key) { keys[key] = GLFW_PRESS; }
    // Even if the press was already read, the next read reports it once more.
    void release(int key) { keys[key] = stuck; }
    void tap(int key) { press(key), release(key); }
    void pressButton(int button) { buttons[button] = GLFW_PRESS; }
    void releaseButton(int button) { buttons[button] = stuck; }
    void click(int button) { pressButton(button), releaseButton(button); }

    double time() override { return now; }
    void cursorPos(double& x, double& y) override { x = cursorX, y = cursorY; }
    void setCursorPos(double x, double y) override { cursorX = x, cursorY = y; }
    int key(int glfwKey) override { return read(keys, glfwKey); }
    int mouseButton(int glfwButton) override { return read(buttons, glfwButton); }
    void setWireframe(bool on) override { ++wireframeCalls, lastWireframe = on; }

private:
    // Differs from GLFW's own action values and never leaves read().
    static constexpr int stuck = 3;

    static int read(std::map<int, int>& states, int id)
    {
        // An id not seen before is inserted as 0, which is GLFW_RELEASE; the reference lets the
        // change below reach the map.
        int& state = states[id];
        if (state == stuck) {
            // After tap(), the first read gives GLFW_PRESS, the second GLFW_RELEASE.
            state = GLFW_RELEASE;
            return GLFW_PRESS;
        }
        return state;
    }

    std::map<int, int> keys;
    std::map<int, int> buttons;
};
