/*
 * Builds each vertex and fragment pair listed in a table and checks that the linked program
 * exposes the uniforms and input locations listed with it. The table feeds one parameterised test,
 * which reads and compiles both stages, links them and then queries the program. An info log that
 * is not empty counts as a failure even when the build succeeded, so driver warnings fail the test
 * too. A shader edit that drops a listed uniform or moves an input shows up here by name.
 */
#include "support/GlContext.hpp"

#include <GL/glew.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One program of Quillmoor/Shader with the interface the game relies on.
struct ProgramCase {
    const char* vertexFile;
    const char* fragmentFile;
    std::vector<const char*> uniforms;                 // must be active
    std::vector<std::pair<const char*, int>> inputs;   // vertex input name and its location
};

// GoogleTest prints a parameter through this operator, so a failing case is named by its two
// files.
std::ostream& operator<<(std::ostream& out, const ProgramCase& c)
{
    return out << c.vertexFile << " + " << c.fragmentFile;
}

const char* const position = "vertexPosition";
const char* const uv = "vertexUV";
const char* const normal = "vertexNormal";
const char* const boneIds = "boneIds";
const char* const boneWeights = "boneWeights";

// A uniform that does not affect a stage's output may be dropped by the compiler, so listing it
// demands that it is really used. Asking for "bones[99]" as well as "bones[0]" demands an array of
// at least 100 matrices.
const ProgramCase programs[] = {
    {"phongShader.vert", "phongShader.frag",
     {"MVP", "M", "lightPosition", "cameraPosition", "gamma", "inColor", "color", "bias", "biasDepthVP",
      "shadowMap", "textureSampler"},
     {{position, 0}, {uv, 1}, {normal, 2}}},
    {"phongShaderAnimated.vert", "phongShaderAnimated.frag",
     {"MVP", "M", "lightPosition", "cameraPosition", "gamma", "inColor", "color", "bias", "biasDepthVP",
      "shadowMap", "textureSampler", "bones[0]", "bones[99]"},
     {{position, 0}, {uv, 1}, {normal, 2}, {boneIds, 3}, {boneWeights, 4}}},
    {"trapPlacementShader.vert", "trapPlacementShader.frag",
     {"MVP", "M", "lightPosition", "cameraPosition", "gamma", "inColor"},
     {{position, 0}, {normal, 2}}},
    {"depthShader.vert", "depthShader.frag", {"depthVP", "M"}, {{position, 0}}},
    {"depthShaderAnimated.vert", "depthShaderAnimated.frag", {"depthVP", "M", "bones[0]", "bones[99]"},
     {{position, 0}, {boneIds, 3}, {boneWeights, 4}}},
    {"depthDebugShader.vert", "depthDebugShader.frag", {"texture"}, {{position, 0}}},
    {"skyboxVertexShader.vert", "skyboxFragmentShader.frag", {"MVP"}, {{position, 0}}},
    {"simpleVertexShader.vert", "simpleFragmentShader.frag", {"MVP"}, {{position, 0}}},
};

// The game's loader hands the text over with a leading newline; do the same.
std::string readShader(const std::string& file)
{
    std::ifstream in(std::string(QUILLMOOR_SOURCE_DIR) + "/Quillmoor/Shader/" + file);
    std::ostringstream text;
    text << '\n' << in.rdbuf();
    // A file that did not open gives an empty string instead of the lone newline, which is what
    // compile() tests for.
    return in ? text.str() : std::string();
}

// The length GL reports counts the terminating null, and is 0 when there is no log. Returning
// through c_str() cuts the text at that null, so an empty log compares equal to "".
std::string shaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length), '\0');
    if (length > 0)
        glGetShaderInfoLog(shader, length, nullptr, &log[0]);
    return log.c_str();
}

std::string programLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length), '\0');
    if (length > 0)
        glGetProgramInfoLog(program, length, nullptr, &log[0]);
    return log.c_str();
}

// Compiles one stage and expects neither an error nor a warning.
GLuint compile(GLenum stage, const char* file)
{
    const std::string source = readShader(file);
    // ASSERT macros need a void function, so a missing file is only recorded here and the compile
    // carries on with empty text.
    EXPECT_FALSE(source.empty()) << file << " is missing or empty";
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    EXPECT_EQ(status, GL_TRUE) << file << ":\n" << shaderLog(shader);
    EXPECT_EQ(shaderLog(shader), "") << file;
    return shader;
}

class ShaderProgram : public GlTest, public testing::WithParamInterface<ProgramCase> {};

TEST_P(ShaderProgram, CompilesAndLinksCleanlyWithItsInterface)
{
    const ProgramCase& c = GetParam();
    const GLuint vertex = compile(GL_VERTEX_SHADER, c.vertexFile);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, c.fragmentFile);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only flagged by this call; it is freed when the program is deleted at
    // the end.
    glDeleteShader(vertex);
    glDeleteShader(fragment);

    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    EXPECT_EQ(status, GL_TRUE) << programLog(program);
    EXPECT_EQ(programLog(program), "");
    for (const char* uniform : c.uniforms)
        EXPECT_NE(glGetUniformLocation(program, uniform), -1) << uniform << " is not active";
    for (const auto& [name, location] : c.inputs)
        EXPECT_EQ(glGetAttribLocation(program, name), location) << name;
    glDeleteProgram(program);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(GameShaders, ShaderProgram, testing::ValuesIn(programs));

} // namespace
