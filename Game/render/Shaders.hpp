#pragma once

#include "render/GlObjects.hpp"

#include <GL/glew.h>

#include <string>

// The game's three program builders. Each returns a GL program name owned by
// the caller, or 0 when no program could be built; none of them binds the
// program or changes other GL state. Sources are read relative to the
// working directory, where shaderPath (base/ContentPaths.hpp) puts them.

// Vertex plus fragment program; compile and link status are not checked.
GLuint loadShaders(const std::string& vertexPath, const std::string& fragmentPath);

// The vertex plus fragment program of NAME.vert and NAME.frag in the
// shader folder.
ShaderProgram loadNamedProgram(const std::string& name);

// The particle effects' three-stage billboard program.
GLuint loadBillboardShaders();

// A particle update program whose vertex and geometry stages write the
// varyings "type1", "position1", "velocity1", "age1" into a buffer by
// transform feedback. Link and validation failures are reported on standard
// error and give 0.
GLuint loadFeedbackShaders(const std::string& vertexPath, const std::string& geometryPath);

// Location of a uniform in a program, -1 when the program has none by that
// name. A program that could not be built is 0 and has no uniforms: asking
// the driver about program 0 is an error on strict drivers.
GLint uniformLocation(GLuint program, const char* name);
