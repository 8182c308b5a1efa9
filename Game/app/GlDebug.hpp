#pragma once

#include <GL/glew.h>

#include <string>

// With QUILLMOOR_GL_DEBUG=1 in the environment the game asks for a debug GL
// context and hands every message of the driver to debugTrace, so a run on a
// new driver shows what that driver objects to.
bool glDebugRequested();

// One driver message as a single trace line:
// "GL debug: <type> <severity>: <text>", with type one of error, deprecated,
// undefined, portability, performance, other and severity one of high,
// medium, low, notification. Line breaks inside the text become blanks.
std::string glDebugLine(GLenum type, GLenum severity, const std::string& text);

// The game's handler of driver messages: each goes to debugTrace as one line.
void GLAPIENTRY traceGlDebugMessage(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                                    const GLchar* message, const void* userParam);

// Switches the current context's debug output on and sends every message to
// `handler`, the first being the game's own "debug output on". The output is
// synchronous, so a message arrives inside the GL call that caused it. False
// when the context offers no debug output.
bool routeGlDebugOutput(GLDEBUGPROC handler = traceGlDebugMessage);
