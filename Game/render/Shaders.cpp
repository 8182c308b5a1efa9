#include "render/Shaders.hpp"

#include "base/ContentPaths.hpp"
#include "base/DebugTrace.hpp"

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

const std::string billboardVertexPath = shaderPath("billboardShader.vert");
const std::string billboardGeometryPath = shaderPath("billboardShader.geom");
const std::string billboardFragmentPath = shaderPath("billboardShader.frag");

// What transform feedback captures from a particle update program, in buffer order.
const char* const feedbackVaryings[] = {"type1", "position1", "velocity1", "age1"};

constexpr GLsizei programLogSize = 1024; // characters, including the terminator

struct ShaderStage {
    ShaderStage(GLenum stageType, const std::string& sourcePath) : type(stageType), path(sourcePath) {}

    GLenum type;
    std::string path;
    GLuint shader = 0;
    std::string source;
};

// Reads a shader source file the way the GL gets it: every line is appended
// after a newline, so the text starts with a newline and has none after its
// last line. False when the file cannot be opened.
bool readShaderSource(const std::string& path, std::string& source)
{
    std::ifstream file(path);
    if (!file.is_open())
        return false;
    source.clear();
    std::string line;
    while (std::getline(file, line))
        source += "\n" + line;
    return true;
}

void createShaders(std::vector<ShaderStage>& stages)
{
    for (ShaderStage& stage : stages)
        stage.shader = glCreateShader(stage.type);
}

// Reads every stage's file in order; the first one that cannot be opened
// stops the build.
bool readSources(std::vector<ShaderStage>& stages)
{
    for (ShaderStage& stage : stages) {
        if (!readShaderSource(stage.path, stage.source)) {
            debugTrace("Could not read " + stage.path);
            return false;
        }
    }
    return true;
}

void compileShaders(const std::vector<ShaderStage>& stages)
{
    for (const ShaderStage& stage : stages) {
        debugTrace("Compiling shader: " + stage.path);
        const char* text = stage.source.c_str();
        glShaderSource(stage.shader, 1, &text, nullptr);
        glCompileShader(stage.shader);
    }
}

void attachShaders(GLuint program, const std::vector<ShaderStage>& stages)
{
    for (const ShaderStage& stage : stages)
        glAttachShader(program, stage.shader);
}

// NOTE: a shader still attached to a program is only flagged here; the GL
// frees it together with the program.
void deleteShaders(const std::vector<ShaderStage>& stages)
{
    for (const ShaderStage& stage : stages)
        glDeleteShader(stage.shader);
}

// Checks one status of a linked program; on failure writes the program log to
// standard error with the given format, which has one %s for the log.
bool programStatusOk(GLuint program, GLenum status, const char* failureFormat)
{
    GLint ok = 0;
    glGetProgramiv(program, status, &ok);
    if (ok != 0)
        return true;
    char log[programLogSize] = {};
    glGetProgramInfoLog(program, programLogSize, nullptr, log);
    std::fprintf(stderr, failureFormat, log);
    return false;
}

// The billboard and particle update loaders create their program before the
// shaders. Returns the program with every source read, or 0 with nothing left
// behind when a file cannot be opened.
GLuint createProgramAndReadSources(std::vector<ShaderStage>& stages)
{
    GLuint program = glCreateProgram();
    createShaders(stages);
    if (readSources(stages))
        return program;
    glDeleteProgram(program);
    deleteShaders(stages);
    return 0;
}

void compileAndAttach(GLuint program, const std::vector<ShaderStage>& stages)
{
    compileShaders(stages);
    debugTrace("Linking program...");
    attachShaders(program, stages);
}

} // namespace

GLuint loadShaders(const std::string& vertexPath, const std::string& fragmentPath)
{
    std::vector<ShaderStage> stages = {{GL_VERTEX_SHADER, vertexPath},
                                       {GL_FRAGMENT_SHADER, fragmentPath}};
    createShaders(stages);
    if (!readSources(stages)) {
        deleteShaders(stages);
        return 0;
    }
    compileShaders(stages);
    debugTrace("Linking program...");
    GLuint program = glCreateProgram();
    attachShaders(program, stages);
    glLinkProgram(program);
    deleteShaders(stages);
    return program;
}

ShaderProgram loadNamedProgram(const std::string& name)
{
    return ShaderProgram(loadShaders(shaderPath(name + ".vert"), shaderPath(name + ".frag")));
}

GLuint loadBillboardShaders()
{
    std::vector<ShaderStage> stages = {{GL_VERTEX_SHADER, billboardVertexPath},
                                       {GL_GEOMETRY_SHADER, billboardGeometryPath},
                                       {GL_FRAGMENT_SHADER, billboardFragmentPath}};
    GLuint program = createProgramAndReadSources(stages);
    if (program == 0)
        return 0;
    compileAndAttach(program, stages);
    glLinkProgram(program);
    deleteShaders(stages);
    return program;
}

GLuint loadFeedbackShaders(const std::string& vertexPath, const std::string& geometryPath)
{
    std::vector<ShaderStage> stages = {{GL_VERTEX_SHADER, vertexPath},
                                       {GL_GEOMETRY_SHADER, geometryPath}};
    GLuint program = createProgramAndReadSources(stages);
    if (program == 0)
        return 0;
    compileAndAttach(program, stages);
    // The varyings must be named before linking to be captured.
    glTransformFeedbackVaryings(program, 4, feedbackVaryings, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    bool ok = programStatusOk(program, GL_LINK_STATUS, "Error linking shader program: '%s'\n");
    if (ok) {
        glValidateProgram(program);
        ok = programStatusOk(program, GL_VALIDATE_STATUS, "Invalid shader program: '%s'\n");
    }
    deleteShaders(stages);
    if (!ok) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

GLint uniformLocation(GLuint program, const char* name)
{
    if (program == 0)
        return -1;
    return glGetUniformLocation(program, name);
}
