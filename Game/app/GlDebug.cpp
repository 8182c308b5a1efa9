/*
 * Turns the driver's debug messages into trace lines. Game::init asks glDebugRequested twice:
 * before the window opens, to request a debug context, and once GLEW is ready, to call
 * routeGlDebugOutput. From then on the default handler, traceGlDebugMessage, makes a string of the
 * message, has glDebugLine format it and passes the line to debugTrace.
 */
#include "app/GlDebug.hpp"

#include "base/DebugTrace.hpp"

#include <cstdlib>
#include <cstring>

namespace {

const char* typeName(GLenum type)
{
    switch (type) {
    case GL_DEBUG_TYPE_ERROR:
        return "error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR:
        return "deprecated";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR:
        return "undefined";
    case GL_DEBUG_TYPE_PORTABILITY:
        return "portability";
    case GL_DEBUG_TYPE_PERFORMANCE:
        return "performance";
    // Types without a case of their own end here, markers among them, so the game's own first
    // message is traced as "GL debug: other notification: debug output on".
    default:
        return "other";
    }
}

const char* severityName(GLenum severity)
{
    switch (severity) {
    case GL_DEBUG_SEVERITY_HIGH:
        return "high";
    case GL_DEBUG_SEVERITY_MEDIUM:
        return "medium";
    case GL_DEBUG_SEVERITY_LOW:
        return "low";
    default:
        return "notification";
    }
}

} // namespace

bool glDebugRequested()
{
    const char* flag = std::getenv("QUILLMOOR_GL_DEBUG");
    return flag != nullptr && std::strcmp(flag, "1") == 0;
}

std::string glDebugLine(GLenum type, GLenum severity, const std::string& text)
{
    std::string oneLine = text;
    // Breaks at the end are cut before the loop below could turn them into trailing blanks:
    // "a\nb\n" becomes "a b".
    while (!oneLine.empty() && (oneLine.back() == '\n' || oneLine.back() == '\r'))
        oneLine.pop_back();
    for (char& c : oneLine) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return std::string("GL debug: ") + typeName(type) + " " + severityName(severity) + ": " + oneLine;
}

void GLAPIENTRY traceGlDebugMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei length,
                                    const GLchar* message, const void*)
{
    // A negative length means that the text ends at its null character.
    const std::string text = length < 0 ? std::string(message) : std::string(message, std::size_t(length));
    debugTrace(glDebugLine(type, severity, text));
}

bool routeGlDebugOutput(GLDEBUGPROC handler)
{
    // GLEW fills this pointer, so glewInit must have run before; it stays null when the entry
    // point was not found.
    if (glDebugMessageCallback == nullptr)
        return false;
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(handler, nullptr);
    // The game's own first message, so that a trace shows the driver's
    // messages do arrive (a quiet driver would otherwise look the same as a
    // debug output that is off).
    glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 0, GL_DEBUG_SEVERITY_NOTIFICATION, -1,
                         "debug output on");
    return true;
}
