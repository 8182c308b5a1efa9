/*
 * Checks that the tests' context is a core profile of at least 3.3; major × 10 + minor makes
 * versions comparable, so 4.1 counts as 41.
 */
#include "support/GlContext.hpp"

#include <GL/glew.h>

namespace {

using GlContext = GlTest;

TEST_F(GlContext, IsACoreProfileOfAtLeast33)
{
    GLint major = 0;
    GLint minor = 0;
    GLint profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
}

} // namespace
