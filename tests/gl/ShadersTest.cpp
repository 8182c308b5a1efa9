/*
 * Checks the shader loaders by running them on small test files and then inspecting both the GL
 * objects and the text they write. The helpers read back what the GL holds: the names in use, the
 * source attached to a stage and the link status. Tests of failing loads compare the live names
 * before and after, so a leaked shader or program is noticed. The last test covers the owning
 * wrapper, whose destructor must not delete a name it has already given up.
 */
#include "render/Shaders.hpp"

#include "support/GlContext.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/TraceCapture.hpp"

#include <string>
#include <vector>

namespace {

std::string dataPath(const std::string& file)
{
    return std::string(QUILLMOOR_TEST_DATA) + "/shaders/" + file;
}

// Every shader and program name in use; the test process never comes near
// the upper end of this range.
std::vector<GLuint> liveShaderObjects()
{
    std::vector<GLuint> names;
    for (GLuint name = 1; name < 2048; ++name) {
        // Shaders and programs share one set of names in GL, so a single pass finds both. Name 0
        // is never an object, hence the start at 1.
        if (glIsShader(name) || glIsProgram(name))
            names.push_back(name);
    }
    return names;
}

// The source text the GL holds for the program's shader of the given stage.
std::string attachedSource(GLuint program, GLenum stage)
{
    // Room for one shader per stage used here: vertex, geometry and fragment.
    GLuint shaders[3] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program, 3, &count, shaders);
    for (GLsizei i = 0; i < count; ++i) {
        GLint type = 0;
        glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
        if (GLenum(type) != stage)
            continue;
        GLint length = 0;
        glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
        std::string source(length, '\0');
        glGetShaderSource(shaders[i], length, nullptr, source.data());
        // The reported length includes the terminating null; going through c_str() drops it so the
        // text can be compared directly.
        return source.c_str();
    }
    return "<no such stage>";
}

bool linked(GLuint program)
{
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    return status != 0;
}

using ShaderLoading = GlTest;

// Pins the exact text handed to the driver: a file with the lines a, b and c arrives as
// "\na\nb\nc", while an empty file stays empty and gains no newline. Neither is a valid vertex
// shader, so the program cannot link, yet its attached source can still be read.
TEST_F(ShaderLoading, SourceTextPutsANewlineBeforeEveryLine)
{
    struct Case {
        const char* file;
        const char* text;
    };
    const Case cases[] = {
        {"lines.txt", "\na\nb\nc"},
        {"empty.txt", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ExpectedGlErrors compileErrors;
        GLuint program = loadShaders(dataPath(c.file), dataPath("plain.frag"));
        EXPECT_GT(compileErrors.count(), 0) << "the driver reports the broken source";
        // loadShaders hands back the program even when linking fails, unlike loadFeedbackShaders,
        // which returns 0. The caller therefore still has a program to delete.
        ASSERT_NE(program, 0u) << "a program that does not link is still returned";
        EXPECT_FALSE(linked(program));
        EXPECT_EQ(attachedSource(program, GL_VERTEX_SHADER), c.text);
        glDeleteProgram(program);
    }
}

TEST_F(ShaderLoading, BuildsAWorkingProgramWithTheTraceLines)
{
    GLint programBefore = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &programBefore);

    TraceCapture trace;
    GLuint first = loadShaders(dataPath("plain.vert"), dataPath("plain.frag"));
    GLuint second = loadShaders(dataPath("plain.vert"), dataPath("plain.frag"));
    const std::string lines = "Compiling shader: " + dataPath("plain.vert") + "\n" +
                              "Compiling shader: " + dataPath("plain.frag") + "\n" +
                              "Linking program...\n";
    // The second load writes the same lines and yields another name, so nothing is reused between
    // calls with equal paths.
    EXPECT_EQ(trace.text(), lines + lines);

    EXPECT_TRUE(linked(first));
    EXPECT_NE(first, second);
    GLint programAfter = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &programAfter);
    EXPECT_EQ(programAfter, programBefore) << "loading must not bind the program";

    // The shaders are only flagged: they go away with the program.
    GLuint shaders[2] = {};
    // The names must be fetched while the program still exists; afterwards there is nothing left
    // to ask.
    glGetAttachedShaders(first, 2, nullptr, shaders);
    glDeleteProgram(first);
    glDeleteProgram(second);
    EXPECT_FALSE(glIsShader(shaders[0]));
    EXPECT_FALSE(glIsShader(shaders[1]));
}

// Each case leaves exactly one file unreadable as the loader reaches it, and expects 0, a single
// trace line and no new GL object. The billboard fragment file is left out of the scratch
// directory on purpose, while its vertex and geometry files are present.
TEST_F(ShaderLoading, MissingFileGivesZeroAndLeavesNoObjectBehind)
{
    ScratchDirectory scratch;
    scratch.copyTestData("shaders/plain.vert", "plain.vert");
    scratch.copyTestData("shaders/particle.vert", "Quillmoor/Shader/billboardShader.vert");
    scratch.copyTestData("shaders/point.geom", "Quillmoor/Shader/billboardShader.geom");

    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so they can share the
        // table with loadBillboardShaders itself.
        GLuint (*load)();
        const char* missingPath;
    };
    // In the first case plain.frag is not in the scratch directory either, yet only missing.vert
    // is reported: loading stops at the first file it cannot read. In the second, no "Compiling
    // shader" line is expected although plain.vert exists, so both files are read before either is
    // compiled.
    const Case cases[] = {
        {"vertex file", [] { return loadShaders("missing.vert", "plain.frag"); }, "missing.vert"},
        {"fragment file", [] { return loadShaders("plain.vert", "missing.frag"); }, "missing.frag"},
        {"billboard fragment file", loadBillboardShaders,
         "./Quillmoor/Shader/billboardShader.frag"},
        {"feedback vertex file", [] { return loadFeedbackShaders("missing.vert", "plain.vert"); },
         "missing.vert"},
        {"feedback geometry file", [] { return loadFeedbackShaders("plain.vert", "missing.geom"); },
         "missing.geom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, so that a leak is blamed on the case that caused it.
        const std::vector<GLuint> before = liveShaderObjects();
        TraceCapture trace;
        EXPECT_EQ(c.load(), 0u);
        EXPECT_EQ(trace.text(), std::string("Could not read ") + c.missingPath + "\n");
        EXPECT_EQ(liveShaderObjects(), before);
    }
}

// Plain test shaders are stored under the fixed names, so this checks the paths, their order and
// the presence of a geometry stage, not the game's own billboard shaders.
TEST_F(ShaderLoading, BillboardProgramReadsItsThreeFixedFiles)
{
    ScratchDirectory scratch;
    scratch.copyTestData("shaders/plain.vert", "Quillmoor/Shader/billboardShader.vert");
    scratch.copyTestData("shaders/point.geom", "Quillmoor/Shader/billboardShader.geom");
    scratch.copyTestData("shaders/plain.frag", "Quillmoor/Shader/billboardShader.frag");

    TraceCapture trace;
    GLuint program = loadBillboardShaders();
    EXPECT_EQ(trace.text(), "Compiling shader: ./Quillmoor/Shader/billboardShader.vert\n"
                            "Compiling shader: ./Quillmoor/Shader/billboardShader.geom\n"
                            "Compiling shader: ./Quillmoor/Shader/billboardShader.frag\n"
                            "Linking program...\n");
    ASSERT_NE(program, 0u);
    EXPECT_TRUE(linked(program));
    EXPECT_NE(attachedSource(program, GL_GEOMETRY_SHADER), "<no such stage>");
    glDeleteProgram(program);
}

TEST_F(ShaderLoading, FeedbackProgramCapturesTheFourVaryings)
{
    testing::internal::CaptureStderr();
    GLuint program = loadFeedbackShaders(dataPath("particle.vert"), dataPath("particle.geom"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(program, 0u);
    EXPECT_TRUE(linked(program));

    GLint mode = 0;
    GLint count = 0;
    glGetProgramiv(program, GL_TRANSFORM_FEEDBACK_BUFFER_MODE, &mode);
    glGetProgramiv(program, GL_TRANSFORM_FEEDBACK_VARYINGS, &count);
    // Interleaved capture writes the varyings one after another into a single buffer, so their
    // order below is also the layout of each captured vertex.
    EXPECT_EQ(mode, GL_INTERLEAVED_ATTRIBS);
    // Stops here on a wrong count, because asking for a varying beyond the last one is a GL error.
    ASSERT_EQ(count, 4);
    const char* expected[] = {"type1", "position1", "velocity1", "age1"};
    for (GLuint i = 0; i < 4; ++i) {
        char name[32] = {};
        GLsizei size = 0;
        GLenum type = 0;
        glGetTransformFeedbackVarying(program, i, sizeof name, nullptr, &size, &type, name);
        EXPECT_STREQ(name, expected[i]);
    }
    glDeleteProgram(program);
}

TEST_F(ShaderLoading, FeedbackProgramThatCannotLinkReportsOnStandardError)
{
    const std::vector<GLuint> before = liveShaderObjects();
    testing::internal::CaptureStderr();
    GLuint program =
        loadFeedbackShaders(dataPath("particle.vert"), dataPath("particleWithoutAge.geom"));
    const std::string written = testing::internal::GetCapturedStderr();

    EXPECT_EQ(program, 0u);
    const std::string opening = "Error linking shader program: '";
    // Guards the substr calls below, where size() - 2 would wrap around on a very short text.
    // Being strictly longer than the opening plus the closing quote and newline also means that at
    // least one character stands between the quotes.
    ASSERT_GT(written.size(), opening.size() + 2);
    EXPECT_EQ(written.substr(0, opening.size()), opening);
    EXPECT_EQ(written.substr(written.size() - 2), "'\n");
    // Linking comes after the shaders and the program were made, so this failure has all of them
    // to clean up.
    EXPECT_EQ(liveShaderObjects(), before);
}

} // namespace

// An owner that lets its program go early deletes it at once and holds none
// afterwards: when it goes itself it deletes nothing, not even a program that
// the driver has since handed out under the same name.
TEST_F(ShaderLoading, ProgramLetGoEarlyIsDeletedOnceAndAtOnce)
{
    GLuint madeAfterwards = 0;
    {
        ShaderProgram owner(glCreateProgram());
        const GLuint name = owner;
        owner.reset();
        EXPECT_FALSE(glIsProgram(name));
        EXPECT_EQ(owner.name, 0u);
        // Made while the owner is still alive, so the driver is free to hand out the name just
        // released. If reset() left the old name in the owner, its destructor at the end of this
        // block could delete this new program.
        madeAfterwards = glCreateProgram();
    }
    EXPECT_TRUE(glIsProgram(madeAfterwards));
    glDeleteProgram(madeAfterwards);
}
