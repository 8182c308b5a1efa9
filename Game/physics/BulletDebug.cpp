#include "physics/BulletDebug.hpp"

#include "base/ContentPaths.hpp"
#include "base/DebugTrace.hpp"
#include "base/Settings.hpp"
#include "render/Camera.hpp"
#include "render/Shaders.hpp"

#include <BulletDynamics/Dynamics/btDynamicsWorld.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/type_ptr.hpp>

BulletDebug bulletDebug;

namespace {

const std::string lineVertexPath = shaderPath("simpleVertexShader.vert");
const std::string lineFragmentPath = shaderPath("simpleFragmentShader.frag");

constexpr GLuint positionAttribute = 0; // vec3, world space

} // namespace

BulletDebug::~BulletDebug()
{
    releaseResources();
}

void BulletDebug::createResources()
{
    if (glfwGetCurrentContext() == nullptr)
        return;
    program = loadShaders(lineVertexPath, lineFragmentPath);
    mvpLocation = uniformLocation(program, "MVP");
    glGenBuffers(1, &lineBuffer);
    glGenVertexArrays(1, &vao);
    debugMode = 0;
}

void BulletDebug::releaseResources()
{
    if (lineBuffer != 0)
        glDeleteBuffers(1, &lineBuffer);
    if (vao != 0)
        glDeleteVertexArrays(1, &vao);
    if (program != 0)
        glDeleteProgram(program);
    lineBuffer = 0;
    vao = 0;
    program = 0;
}

// One segment as two points and a line, so that even a segment whose ends
// coincide shows. Uses whatever depth, blend and polygon state the frame has.
void BulletDebug::drawLine(const btVector3& from, const btVector3& to, const btVector3&,
                           const btVector3&)
{
    glBindVertexArray(vao);
    const GLfloat ends[6] = {GLfloat(from.x()), GLfloat(from.y()), GLfloat(from.z()),
                             GLfloat(to.x()),   GLfloat(to.y()),   GLfloat(to.z())};
    glUseProgram(program);
    glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof ends, ends, GL_STATIC_DRAW);
    glEnableVertexAttribArray(positionAttribute);
    glVertexAttribPointer(positionAttribute, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_POINTS, 0, 2);
    glDrawArrays(GL_LINES, 0, 2);
    glDisableVertexAttribArray(positionAttribute);
    glBindVertexArray(0);
}

void BulletDebug::drawLine(const btVector3& from, const btVector3& to, const btVector3& color)
{
    drawLine(from, to, color, color);
}

void BulletDebug::drawSphere(const btVector3&, btScalar, const btVector3&) {}

void BulletDebug::drawTriangle(const btVector3&, const btVector3&, const btVector3&,
                               const btVector3&, btScalar)
{
}

void BulletDebug::drawContactPoint(const btVector3&, const btVector3&, btScalar, int,
                                   const btVector3&)
{
}

void BulletDebug::reportErrorWarning(const char* text)
{
    debugTrace(text);
}

void BulletDebug::draw3dText(const btVector3&, const char*) {}

void BulletDebug::setDebugMode(int mode)
{
    debugMode = mode;
}

int BulletDebug::getDebugMode() const
{
    return debugMode;
}

void drawPhysicsWireframes(btDynamicsWorld& world)
{
    if (physicsDebug) {
        if (bulletDebug.debugMode == 0) {
            bulletDebug.debugMode = btIDebugDraw::DBG_DrawWireframe;
            world.setDebugDrawer(&bulletDebug);
            debugTrace("TURNED ON!");
        }
        world.debugDrawWorld();
    } else if (bulletDebug.debugMode == btIDebugDraw::DBG_DrawWireframe) {
        bulletDebug.debugMode = 0;
        world.setDebugDrawer(&bulletDebug);
        debugTrace("TURNED OFF!");
    }
}
