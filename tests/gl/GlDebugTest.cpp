/*
 * Checks that the test context reports GL errors during the faulty call itself, and that
 * traceGlDebugMessage writes such an error as a single trace line.
 */
#include "app/GlDebug.hpp"
#include "support/GlContext.hpp"
#include "support/TraceCapture.hpp"

#include <GL/glew.h>

namespace {

constexpr GLenum notACapability = 0x7fff;

class GlDebugOutput : public GlTest {
protected:
    // A test here may route the GL's messages elsewhere, so the usual handling is set again after
    // each one.
    void TearDown() override { failTestsOnGlErrors(); }
};

TEST_F(GlDebugOutput, TestContextIsADebugContext)
{
    GLint flags = 0;
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    EXPECT_NE(flags & GL_CONTEXT_FLAG_DEBUG_BIT, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEBUG_OUTPUT));
    EXPECT_TRUE(glIsEnabled(GL_DEBUG_OUTPUT_SYNCHRONOUS));
}

TEST_F(GlDebugOutput, DriverErrorReachesTheTraceAsOneLineInsideTheFaultyCall)
{
    ASSERT_TRUE(routeGlDebugOutput(traceGlDebugMessage));
    TraceCapture trace;
    glEnable(notACapability);
    const std::string text = trace.text();
    // Takes the error flag that the faulty call left, so that no later check finds it.
    glGetError();

    EXPECT_EQ(text.rfind("GL debug: error ", 0), 0u) << text;
    // The prefix is 16 characters long, so the search starts right behind it.
    EXPECT_NE(text.find(": ", 16), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
}

} // namespace
