/*
 * Checks what the process-wide drawer hands to the GL, by counting the primitives generated while
 * it runs and by comparing pixels of a small offscreen target. The fixture makes the drawer's GL
 * resources itself and sets the global view projection, then undoes both, since the two outlive a
 * test. One test leaves the fixture aside and lets a PhysicsWorld make and release the same
 * resources. The last one draws a small Bullet world through drawPhysicsWireframes and follows the
 * drawing mode and the trace from frame to frame.
 */
#include "physics/BulletDebug.hpp"

#include "base/Settings.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Camera.hpp"

#include "support/GlContext.hpp"
#include "support/OffscreenTarget.hpp"
#include "support/TraceCapture.hpp"

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <memory>
#include <string>

namespace {

const btVector3 white(1.0f, 1.0f, 1.0f);

// How many points, lines and triangles the GL was given while `draw` ran.
GLuint primitivesDrawnBy(const std::function<void()>& draw)
{
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_PRIMITIVES_GENERATED, query);
    draw();
    glEndQuery(GL_PRIMITIVES_GENERATED);
    GLuint primitives = 0;
    // Asking for GL_QUERY_RESULT waits until the GL has finished counting, so the number is
    // complete when it is returned.
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
    glDeleteQueries(1, &query);
    return primitives;
}

// The process-wide drawer with its GL resources, looking at the origin from
// 10 units in front; back to switched off and released afterwards.
class PhysicsWireframes : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        savedViewProjection = viewProjection;
        // From 10 units away, 55 degrees show about 10 × tan(27.5°) = 5.2 units to each side of
        // the origin. A line from x = -2 to 2 therefore covers about 12 of the target's 32
        // columns, which the pixel limit of 10 below relies on.
        viewProjection = glm::perspective(glm::radians(55.0f), 1.0f, 0.1f, 100.0f) *
                         glm::lookAt(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f),
                                     glm::vec3(0.0f, 1.0f, 0.0f));
        bulletDebug.createResources();
        target = std::make_unique<OffscreenTarget>(32, 32);
        target->clear();
    }

    void TearDown() override
    {
        target.reset();
        bulletDebug.releaseResources();
        bulletDebug.debugMode = 0;
        viewProjection = savedViewProjection;
    }

    std::unique_ptr<OffscreenTarget> target;

private:
    glm::mat4 savedViewProjection;
};

TEST_F(PhysicsWireframes, SegmentIsTwoPointsAndALineEvenWithCoincidentEnds)
{
    const std::vector<OffscreenTarget::Pixel> background = target->pixels();
    // Two points and one line make three primitives. The query counts them before clipping and
    // rasterization, so the line counts even though it has no length and fills no pixel.
    EXPECT_EQ(primitivesDrawnBy([] {
                  bulletDebug.drawLine(btVector3(0, 0, 0), btVector3(0, 0, 0), white, white);
              }),
              3u);
    EXPECT_GE(differingPixels(target->pixels(), background), 1) << "a point where the ends meet";
    EXPECT_EQ(primitivesDrawnBy([] {
                  bulletDebug.drawLine(btVector3(-2, 0, 0), btVector3(2, 0, 0), white);
              }),
              3u);
    // The target is not cleared between the two segments, but the first one's point lies on this
    // line and adds next to nothing to the count.
    EXPECT_GE(differingPixels(target->pixels(), background), 10) << "a line across the middle";
}

TEST_F(PhysicsWireframes, TrianglesContactPointsSpheresAndTextDrawNothing)
{
    const btVector3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    const std::function<void()> calls[] = {
        [&] { bulletDebug.drawTriangle(a, b, c, white, 1.0f); },
        [&] { bulletDebug.drawTriangle(a, b, c, a, b, c, white, 1.0f); },
        [&] { bulletDebug.drawContactPoint(a, b, 0.1f, 1, white); },
        [&] { bulletDebug.drawSphere(a, 1.0f, white); },
        [&] { bulletDebug.draw3dText(a, "text"); },
    };
    for (const std::function<void()>& call : calls)
        EXPECT_EQ(primitivesDrawnBy(call), 0u);
}

TEST_F(PhysicsWireframes, LibraryWarningsGoToTheTrace)
{
    TraceCapture trace;
    bulletDebug.reportErrorWarning("overflow in AABB");
    EXPECT_EQ(trace.text(), "overflow in AABB\n");
}

TEST(PhysicsWorldDrawer, WorldMakesTheDrawersGlObjectsAndReleasesThemAtItsEnd)
{
    // Without the fixture nothing else here ensures a GL context, and the world needs one to make
    // the drawer's objects.
    ASSERT_NE(sharedGlWindow(), nullptr);
    // Set to 1 first, so that the 0 expected below can only come from making the world.
    bulletDebug.debugMode = 1;
    PhysicsWorld physics;
    EXPECT_EQ(physics.dynamicsWorld->getDebugDrawer(), &bulletDebug);
    EXPECT_EQ(bulletDebug.debugMode, 0) << "drawing starts switched off";
    EXPECT_TRUE(glIsProgram(bulletDebug.program));
    EXPECT_GE(bulletDebug.mvpLocation, 0);
    EXPECT_NE(bulletDebug.lineBuffer, 0u);
    EXPECT_NE(bulletDebug.vao, 0u);

    physics.exitPhysics();
    EXPECT_EQ(bulletDebug.program, 0u);
    EXPECT_EQ(bulletDebug.lineBuffer, 0u);
    EXPECT_EQ(bulletDebug.vao, 0u);
}

// A world with one box, drawn frame by frame as the scene's render does.
TEST_F(PhysicsWireframes, FollowTheSettingWithOneTraceLinePerSwitch)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setDebugDrawer(&bulletDebug);
    btBoxShape box(btVector3(1, 1, 1));
    btRigidBody body(0.0f, nullptr, &box);
    world.addRigidBody(&body);

    struct Frame {
        bool setting;
        bool drawn;
    };
    // The setting changes twice, before the third and before the fifth frame, so the trace must
    // hold two lines; the repeated frames add none.
    const Frame frames[] = {{false, false}, {false, false}, {true, true},
                            {true, true},   {false, false}, {false, false}};
    TraceCapture trace;
    for (const Frame& frame : frames) {
        physicsDebug = frame.setting;
        const GLuint primitives = primitivesDrawnBy([&] { drawPhysicsWireframes(world); });
        EXPECT_EQ(primitives > 0, frame.drawn) << primitives;
        EXPECT_EQ(bulletDebug.getDebugMode(), frame.setting ? 1 : 0);
    }
    EXPECT_EQ(trace.text(), "TURNED ON!\nTURNED OFF!\n");
    // The body is declared after the world and so is destroyed before it. It has to leave the
    // world first, or the world would end with a pointer to a dead body.
    world.removeRigidBody(&body);
}

} // namespace
