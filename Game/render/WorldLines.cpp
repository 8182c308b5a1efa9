/*
 * Draws one segment per call by refilling a single small buffer with its two ends.
 * createLineResources has to run before the first drawSegment, and each draw uses viewProjection
 * as it stands at that moment.
 */
#include "render/WorldLines.hpp"

#include "base/ContentPaths.hpp"
#include "render/Camera.hpp"
#include "render/Shaders.hpp"
#include "render/UniformNames.hpp"

#include <glm/gtc/type_ptr.hpp>

namespace {

const std::string lineVertexPath = shaderPath("simpleVertexShader.vert");
const std::string lineFragmentPath = shaderPath("simpleFragmentShader.frag");

constexpr GLuint positionAttribute = 0; // vec3, world space

} // namespace

void WorldLines::createLineResources()
{
    program = ShaderProgram(loadShaders(lineVertexPath, lineFragmentPath));
    mvpLocation = uniformLocation(program, uniformName::mvp);
    lineBuffer = Buffer::generate();
    vao = VertexArray::generate();
}

void WorldLines::releaseLineResources()
{
    lineBuffer.reset();
    vao.reset();
    program.reset();
}

void WorldLines::drawSegment(const glm::vec3& from, const glm::vec3& to)
{
    glBindVertexArray(vao);
    const GLfloat ends[6] = {from.x, from.y, from.z, to.x, to.y, to.z};
    // Comes before the matrix upload because glUniform calls write to the program in use.
    glUseProgram(program);
    glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
    // Replaces the whole store, so segments drawn earlier keep their own ends.
    glBufferData(GL_ARRAY_BUFFER, sizeof ends, ends, GL_STATIC_DRAW);
    glEnableVertexAttribArray(positionAttribute);
    // Stride 0 means tightly packed: the second end starts at byte 12 of lineBuffer.
    glVertexAttribPointer(positionAttribute, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_POINTS, 0, 2);
    glDrawArrays(GL_LINES, 0, 2);
    glDisableVertexAttribArray(positionAttribute);
    glBindVertexArray(0);
}
