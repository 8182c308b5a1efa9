/*
 * Feeds player matrices and pitch values to Camera::update() and checks what it publishes in
 * globals: the eye and target, the front and back points, the view-projection matrix and the list
 * of frustum planes. isInFrustum() then tests spheres against that list, so it depends on an
 * earlier update and reports an object as visible while the list is empty. The list holds pointers
 * into the camera that filled it, which is why the fixture empties it around each test and a
 * destroyed camera must leave none behind.
 */
#include "app/Input.hpp"
#include "render/Camera.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float degreesToRadians = 0.017453292f;

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class CameraTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetInputState();
        frustumPlanes.clear();
    }
    void TearDown() override { frustumPlanes.clear(); }

    Camera camera;
};

TEST_F(CameraTest, StartsWithItsFixedValuesAndSixZeroedPlanes)
{
    expectNear(camera.target, glm::vec3(0.0f));
    expectNear(camera.position, glm::vec3(0.0f, 3.0f, -5.0f));
    EXPECT_FLOAT_EQ(camera.fov, 55.0f);
    EXPECT_FLOAT_EQ(camera.nearPlane, 0.1f);
    EXPECT_FLOAT_EQ(camera.farPlane, 1000.0f);
    EXPECT_FLOAT_EQ(camera.aspect, 16.0f / 9.0f);
    ASSERT_EQ(camera.planes.size(), 6u);
    for (const Plane& plane : camera.planes) {
        expectNear(plane.normal, glm::vec3(0.0f));
        EXPECT_EQ(plane.d, 0.0f);
    }
    EXPECT_TRUE(frustumPlanes.empty());
}

TEST_F(CameraTest, PlayerAtTheOriginGivesTheFourPointsOfItsFrame)
{
    camera.update(glm::mat4(1.0f));

    expectNear(camera.target, glm::vec3(0.0f, 3.0f, 15.0f));
    expectNear(camera.position, glm::vec3(0.0f, 4.0f, -7.5f));
    expectNear(frontPoint, glm::vec3(0.0f, 1.0f, 1.0f));
    expectNear(backPoint, glm::vec3(0.0f, 0.5f, -1.0f));
    expectNear(cameraTarget, camera.target);
    expectNear(cameraEye, camera.position);
}

TEST_F(CameraTest, FollowsAMovedAndTurnedPlayer)
{
    // Player at (10, 0, -20), turned 90 degrees left: its forward is world +x.
    const glm::mat4 player = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 0.0f, -20.0f)),
                                         90.0f * degreesToRadians, glm::vec3(0.0f, 1.0f, 0.0f));
    // The turn takes local +z to world +x, so the target offset (0, 3, 15) becomes (15, 3, 0) and
    // lands at (25, 3, -20). The eye offset (0, 4, -7.5) becomes (-7.5, 4, 0) and lands at (2.5,
    // 4, -20).
    camera.update(player);

    expectNear(camera.target, glm::vec3(25.0f, 3.0f, -20.0f));
    expectNear(camera.position, glm::vec3(2.5f, 4.0f, -20.0f));
    expectNear(frontPoint, glm::vec3(11.0f, 1.0f, -20.0f));
}

// The clamped value has to go back into the global. Were 60 left there, a later downward change
// would first have to use up the 15 degrees of excess before the view moved.
TEST_F(CameraTest, PitchIsClampedToFortyFiveDegreesAndStoredBack)
{
    const struct {
        float pitch;
        float stored;
    } cases[] = {{60.0f, 45.0f}, {-100.0f, -45.0f}, {30.0f, 30.0f}, {45.0f, 45.0f}};
    for (const auto& c : cases) {
        cameraPitch = c.pitch;
        camera.update(glm::mat4(1.0f));
        EXPECT_FLOAT_EQ(cameraPitch, c.stored) << "pitch " << c.pitch;
    }
}

TEST_F(CameraTest, PitchingUpRaisesTheTargetAndLowersTheEye)
{
    cameraPitch = 45.0f;
    camera.update(glm::mat4(1.0f));

    // Rotation about -X by 45 degrees: (0, y, z) -> (0, y c + z s, -y s + z c).
    const float c = std::cos(45.0f * degreesToRadians);
    // Both factors are 0.7071, so the target goes to y = 18 * 0.7071 = 12.73 and the eye to y =
    // -3.5 * 0.7071 = -2.47, below the player's origin.
    const float s = std::sin(45.0f * degreesToRadians);
    expectNear(camera.target, glm::vec3(0.0f, 3.0f * c + 15.0f * s, -3.0f * s + 15.0f * c));
    expectNear(camera.position, glm::vec3(0.0f, 4.0f * c - 7.5f * s, -4.0f * s - 7.5f * c));
    EXPECT_GT(camera.target.y, 3.0f);
    EXPECT_LT(camera.position.y, 4.0f);
}

// glm indexes by column first, so [2][3] is the -1 that puts -z into w. With near 0.1 and far 1000
// the depth terms are -(1000 + 0.1) / (1000 - 0.1) and -2 * 1000 * 0.1 / (1000 - 0.1). Half the
// view height at distance 1 is t, about 0.5206.
TEST_F(CameraTest, ProjectionIsTheRightHandedPerspectiveWithAFixedAspect)
{
    const float t = std::tan(55.0f * degreesToRadians * 0.5f);
    const glm::mat4 p = camera.projection();
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float expected = 0.0f;
            if (column == 0 && row == 0)
                expected = 1.0f / (16.0f / 9.0f * t);
            else if (column == 1 && row == 1)
                expected = 1.0f / t;
            else if (column == 2 && row == 2)
                expected = -1000.1f / 999.9f;
            else if (column == 2 && row == 3)
                expected = -1.0f;
            else if (column == 3 && row == 2)
                expected = -200.0f / 999.9f;
            EXPECT_NEAR(p[column][row], expected, 1e-5f) << "[" << column << "][" << row << "]";
        }
    }
}

TEST_F(CameraTest, UpdatePublishesProjectionTimesView)
{
    camera.update(glm::rotate(glm::mat4(1.0f), 30.0f * degreesToRadians, glm::vec3(0.0f, 1.0f, 0.0f)));

    const glm::mat4 expected =
        camera.projection() * glm::lookAt(camera.position, camera.target, glm::vec3(0.0f, 1.0f, 0.0f));
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            EXPECT_NEAR(viewProjection[column][row], expected[column][row], 1e-5f);
}

// The planes are built geometrically; a point must be inside all six exactly
// when the view-projection matrix puts it inside the clip volume.
TEST_F(CameraTest, PlanesAgreeWithTheClipVolumeOfTheViewProjection)
{
    cameraPitch = 20.0f;
    const glm::mat4 player = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 1.0f, -3.0f)),
                                         -35.0f * degreesToRadians, glm::vec3(0.0f, 1.0f, 0.0f));
    camera.update(player);
    ASSERT_EQ(frustumPlanes.size(), 6u);

    int inside = 0;
    int outside = 0;
    for (float x = -60.0f; x <= 60.0f; x += 7.0f) {
        for (float y = -40.0f; y <= 40.0f; y += 7.0f) {
            for (float z = -60.0f; z <= 60.0f; z += 7.0f) {
                const glm::vec3 p(x, y, z);
                const glm::vec4 clip = viewProjection * glm::vec4(p, 1.0f);
                // A point is inside when |x|, |y| and |z| are all below w, so the largest
                // difference is negative inside and positive outside. Behind the eye w is
                // negative, which makes the margin positive there as well.
                const float margin = std::max({std::abs(clip.x) - clip.w, std::abs(clip.y) - clip.w,
                                               std::abs(clip.z) - clip.w});
                if (std::abs(margin) < 0.05f)
                    continue; // too close to a side to call
                bool inAllPlanes = true;
                for (const Plane* plane : frustumPlanes)
                    inAllPlanes = inAllPlanes && plane->signedDistance(p) > 0.0f;
                EXPECT_EQ(inAllPlanes, margin < 0.0f) << x << ", " << y << ", " << z;
                (margin < 0.0f ? inside : outside)++;
            }
        }
    }
    // Without points on both sides the loop would prove little, as planes that reject or accept
    // everything could pass it.
    EXPECT_GT(inside, 50);
    EXPECT_GT(outside, 50);
}

// Three updates on one camera must still leave six planes, so an update replaces the list rather
// than adding to it. The pitch takes the values -10, -1 and 10 degrees, inside the clamp. Positive
// distances mean inside, and unit normals make them true lengths that can be compared with a
// radius.
TEST_F(CameraTest, TargetIsInsideEveryPlaneAndPlanesArePublishedInOrder)
{
    for (float turn : {0.0f, 90.0f, 200.0f}) {
        cameraPitch = turn / 10.0f - 10.0f;
        camera.update(glm::rotate(glm::mat4(1.0f), turn * degreesToRadians, glm::vec3(0.0f, 1.0f, 0.0f)));
        ASSERT_EQ(frustumPlanes.size(), 6u);
        for (int i = 0; i < Camera::PlaneCount; ++i) {
            EXPECT_EQ(frustumPlanes[i], &camera.planes[i]);
            EXPECT_GT(frustumPlanes[i]->signedDistance(camera.target), 0.0f) << "turn " << turn << " plane " << i;
            EXPECT_NEAR(glm::length(frustumPlanes[i]->normal), 1.0f, 1e-5f);
        }
    }
}

// The inner block ends the camera's life before the checks. Pointers left in the list would make
// isInFrustum() read planes that no longer exist.
TEST_F(CameraTest, DestroyedCameraLeavesNoPlanesBehind)
{
    {
        Camera shortLived;
        shortLived.update(glm::mat4(1.0f));
        EXPECT_EQ(frustumPlanes.size(), 6u);
    }
    EXPECT_TRUE(frustumPlanes.empty());
    EXPECT_TRUE(isInFrustum(glm::mat4(1.0f), glm::vec3(0.0f), 1.0f).visible);
}

using FrustumCulling = CameraTest;

TEST_F(FrustumCulling, EveryObjectIsVisibleBeforeTheFirstUpdate)
{
    const FrustumTest result = isInFrustum(glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -5000.0f)),
                                           glm::vec3(0.0f), 1.0f);
    EXPECT_TRUE(result.visible);
    expectNear(result.centre, glm::vec3(1.0f, 1.0f, -4999.0f));
}

TEST_F(FrustumCulling, CentreIsThePoint111TransformedPlusTheOffset)
{
    const glm::mat4 scaledAndTurned =
        glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 0.0f, 0.0f)),
                               90.0f * degreesToRadians, glm::vec3(0.0f, 1.0f, 0.0f)),
                   glm::vec3(2.0f));
    // (2, 2, 2) turned 90 degrees about y is (2, 2, -2).
    expectNear(isInFrustum(scaledAndTurned, glm::vec3(0.0f), 1.0f).centre, glm::vec3(12.0f, 2.0f, -2.0f));
    expectNear(isInFrustum(glm::mat4(1.0f), glm::vec3(-1.0f, -1.0f, -1.0f), 1.0f).centre, glm::vec3(0.0f));
}

// With radius 1, a sphere centred 0.5 behind the plane still reaches through it and stays visible;
// at 1.5 it falls short by 0.5. A negative value puts the centre in front.
TEST_F(FrustumCulling, SphereBehindTheNearPlaneIsHiddenOnlyWhenWhollyBehind)
{
    camera.update(glm::mat4(1.0f));
    const Plane& nearSide = camera.planes[Camera::Near];
    const struct {
        float behind; // distance of the centre behind the near plane
        bool visible;
    } cases[] = {{0.5f, true}, {1.5f, false}, {-3.0f, true}};
    for (const auto& c : cases) {
        const glm::vec3 centre = nearSide.point - nearSide.normal * c.behind;
        // Identity model: the centre is (1, 1, 1) plus the offset.
        const FrustumTest result = isInFrustum(glm::mat4(1.0f), centre - glm::vec3(1.0f), 1.0f);
        EXPECT_EQ(result.visible, c.visible) << "behind " << c.behind;
    }
}

TEST_F(FrustumCulling, ADistanceOfExactlyMinusTheRadiusIsStillVisible)
{
    Plane floorSide;
    // This order of points gives the normal +y, as +z cross +x is +y; swapping the last two would
    // turn it down and exchange inside and outside.
    floorSide.setFromEdges(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    ASSERT_EQ(floorSide.normal, glm::vec3(0.0f, 1.0f, 0.0f));
    // The list now points at a local plane, which is gone when the test body returns; TearDown()
    // then clears the list.
    frustumPlanes = {&floorSide};

    const glm::mat4 identity(1.0f);
    // The centre is at y = 1 - 3 = -2, exactly one radius below the plane. These values are exact
    // in float, so the boundary itself is tested.
    EXPECT_TRUE(isInFrustum(identity, glm::vec3(0.0f, -3.0f, 0.0f), 2.0f).visible);   // distance -2
    EXPECT_FALSE(isInFrustum(identity, glm::vec3(0.0f, -3.5f, 0.0f), 2.0f).visible);  // distance -2.5
}

} // namespace
