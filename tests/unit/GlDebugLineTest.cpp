/*
 * Checks the single line of text that glDebugLine makes of an OpenGL debug message: a fixed
 * prefix, a word for the type, a word for the severity, then the message. Each case pairs the
 * three inputs with the whole expected line.
 */
#include "app/GlDebug.hpp"

#include <gtest/gtest.h>

namespace {

struct LineCase {
    GLenum type;
    GLenum severity;
    const char* text;
    const char* line;
};

class GlDebugLine : public testing::TestWithParam<LineCase> {};

TEST_P(GlDebugLine, NamesTypeAndSeverityOnOneLine)
{
    EXPECT_EQ(glDebugLine(GetParam().type, GetParam().severity, GetParam().text), GetParam().line);
}

// A marker shares the word "other" with GL_DEBUG_TYPE_OTHER, as it has no word of its own. The
// last case shows how a message is kept on one line: the inner line break becomes a space and the
// trailing \r\n is dropped.
INSTANTIATE_TEST_SUITE_P(
    Messages, GlDebugLine,
    testing::Values(
        LineCase{GL_DEBUG_TYPE_ERROR, GL_DEBUG_SEVERITY_HIGH, "GL_INVALID_ENUM in glEnable",
                 "GL debug: error high: GL_INVALID_ENUM in glEnable"},
        LineCase{GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR, GL_DEBUG_SEVERITY_MEDIUM, "old", "GL debug: deprecated medium: old"},
        LineCase{GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, GL_DEBUG_SEVERITY_LOW, "u", "GL debug: undefined low: u"},
        LineCase{GL_DEBUG_TYPE_PORTABILITY, GL_DEBUG_SEVERITY_NOTIFICATION, "p",
                 "GL debug: portability notification: p"},
        LineCase{GL_DEBUG_TYPE_PERFORMANCE, GL_DEBUG_SEVERITY_HIGH, "slow", "GL debug: performance high: slow"},
        LineCase{GL_DEBUG_TYPE_OTHER, GL_DEBUG_SEVERITY_NOTIFICATION, "o", "GL debug: other notification: o"},
        LineCase{GL_DEBUG_TYPE_MARKER, GL_DEBUG_SEVERITY_NOTIFICATION, "m", "GL debug: other notification: m"},
        LineCase{GL_DEBUG_TYPE_ERROR, GL_DEBUG_SEVERITY_HIGH, "first\nsecond\r\n",
                 "GL debug: error high: first second"}));

} // namespace
