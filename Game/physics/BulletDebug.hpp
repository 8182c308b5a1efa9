#pragma once

#include "render/WorldLines.hpp"

#include <LinearMath/btIDebugDraw.h>

class btDynamicsWorld;

// Draws the physics library's collision shapes as line wireframes into the
// 3D frame (F12). Every segment the library hands over is drawn at once, in
// world space, with the camera's view-projection; its colour comes from the
// line program, not from the library. The game has exactly one drawer,
// bulletDebug, for the whole process; it draws through its WorldLines.
class BulletDebug : public btIDebugDraw, public WorldLines {
public:
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& fromColor,
                  const btVector3& toColor) override;
    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    // Spheres by centre, triangles and contact points are not drawn; the
    // other shape drawers stay the library's, which end in drawLine.
    using btIDebugDraw::drawSphere;
    void drawSphere(const btVector3& centre, btScalar radius, const btVector3& color) override;
    using btIDebugDraw::drawTriangle;
    void drawTriangle(const btVector3& a, const btVector3& b, const btVector3& c,
                      const btVector3& color, btScalar alpha) override;
    void drawContactPoint(const btVector3& pointOnB, const btVector3& normalOnB, btScalar distance,
                          int lifeTime, const btVector3& color) override;
    void reportErrorWarning(const char* text) override;
    // NOTE: a core-profile context has no raster position to put text at,
    // so text is not drawn.
    void draw3dText(const btVector3& location, const char* text) override;
    void setDebugMode(int mode) override;
    int getDebugMode() const override;

    // Builds the line program, buffer and vertex array with drawing switched
    // off. Without a current GL context (physics-only use) nothing is built.
    void createResources();
    // Deletes what createResources built; may run again.
    void releaseResources();

    int debugMode = 0; // 0 nothing, 1 DBG_DrawWireframe
};

extern BulletDebug bulletDebug;

// The physics wireframes of one rendered frame: switches the drawer on or
// off when the physicsDebug setting has changed, tracing "TURNED ON!" or
// "TURNED OFF!" once, and while it is on has the world draw every shape.
void drawPhysicsWireframes(btDynamicsWorld& world);
