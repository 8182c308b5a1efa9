/*
 * Turns the physics library's debug callbacks into line segments and switches that drawing on and
 * off frame by frame. drawPhysicsWireframes compares the setting with debugMode; while drawing is
 * on, Bullet calls back into drawLine on the shared drawer, which passes the two end points to
 * drawSegment. createResources has to run with a current GL context before lines can be drawn.
 */
#include "physics/BulletDebug.hpp"

#include "base/DebugTrace.hpp"
#include "base/Settings.hpp"

#include <BulletDynamics/Dynamics/btDynamicsWorld.h>
#include <GLFW/glfw3.h>

BulletDebug bulletDebug;

namespace {

glm::vec3 toGlm(const btVector3& v)
{
    return {float(v.x()), float(v.y()), float(v.z())};
}

} // namespace

void BulletDebug::createResources()
{
    if (glfwGetCurrentContext() == nullptr)
        return;
    createLineResources();
    debugMode = 0;
}

void BulletDebug::releaseResources()
{
    releaseLineResources();
}

void BulletDebug::drawLine(const btVector3& from, const btVector3& to, const btVector3&, const btVector3&)
{
    drawSegment(toGlm(from), toGlm(to));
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

// debugMode is both the flag set Bullet reads and the memory of the previous frame: with the
// setting on, 0 becomes DBG_DrawWireframe, and later frames go straight to drawing. Another value
// given through setDebugMode is changed by neither branch.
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
