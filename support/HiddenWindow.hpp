#pragma once

struct GLFWwindow;

// Starts GLFW and opens an invisible window with a 3.3 core context, made
// current and with GLEW loaded, for drawing off screen; a debug context when
// asked, so that the driver reports its messages. Null when there is no such
// context (no X display, or too old a driver).
GLFWwindow* openHiddenWindow(int width, int height, const char* title, bool debugContext);
