#include "gameplay/Enemy.hpp"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

constexpr float tolerance = 1e-4f;

// A path over the given waypoints, heading for the second one.
EnemyPath pathOver(std::vector<glm::vec3> waypoints)
{
    EnemyPath path(0);
    path.waypoints = std::move(waypoints);
    return path;
}

glm::mat4 at(float x, float z)
{
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, 0.0f, z));
}

glm::vec2 facingSeenFromAbove(const glm::mat4& m)
{
    return glm::normalize(glm::vec2(m[2].x, m[2].z));
}

} // namespace

TEST(EnemyRoutes, EverySpawnPointStartsAtItsRouteAndUnknownOnesWalkRouteZero)
{
    struct Case {
        int spawnPoint;
        int route;
        glm::vec3 firstWaypoint;
        size_t waypointCount;
    };
    const Case cases[] = {
        {0, 0, {0.0f, -7.82f, -77.45f}, 5},  {1, 1, {-22.4f, -3.0f, -77.45f}, 4},
        {2, 2, {22.4f, -3.0f, -77.45f}, 4},  {3, 3, {0.0f, -7.82f, -77.45f}, 5},
        {-1, 0, {0.0f, -7.82f, -77.45f}, 5}, {4, 0, {0.0f, -7.82f, -77.45f}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spawnPoint);
        const EnemyPath path(c.spawnPoint);
        EXPECT_EQ(path.route, c.route);
        ASSERT_EQ(path.waypoints.size(), c.waypointCount);
        EXPECT_EQ(path.waypoints.front(), c.firstWaypoint);
        EXPECT_EQ(path.waypointIndex, 0);
        EXPECT_FLOAT_EQ(path.speed, 3.0f);
    }
    EXPECT_TRUE(routeWaypoints(4).empty());
    EXPECT_EQ(routeWaypoints(3)[2], glm::vec3(-17.04f, -3.78f, -23.0f));
}

// Only the loudspeaker ball rises as it walks.
TEST(EnemyRoutes, ShapesByModelKeyWithTheTelevisionForAnyOtherKey)
{
    struct Case {
        int modelKey;
        glm::vec3 halfExtents;
        float modelOffset;
        bool bobbing;
    };
    const Case cases[] = {
        {5, {0.7f, 0.8f, 0.5f}, 0.0f, false}, {6, {0.5f, 0.9f, 0.25f}, 0.0f, false},
        {7, {0.5f, 0.4f, 0.5f}, 0.2f, true},  {8, {2.5f, 3.0f, 1.8f}, 3.0f, false},
        {9, {2.5f, 3.0f, 1.8f}, 3.0f, false}, {0, {0.7f, 0.8f, 0.5f}, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modelKey);
        const EnemyType& shape = enemyTypeFor(c.modelKey);
        EXPECT_EQ(shape.halfExtents, c.halfExtents);
        EXPECT_EQ(shape.modelOffset, c.modelOffset);
        EXPECT_EQ(shape.bobbing, c.bobbing);
    }
}

// The enemy faces +z; wherever the target lies, one step turns it to face
// the target fully and moves it speed × dt along the new facing.
TEST(Steering, TurnsToFaceTheTargetAndStepsTowardsIt)
{
    const glm::vec3 targets[] = {
        {0.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 0.0f}, {-10.0f, 0.0f, 0.0f},
        {3.0f, 0.0f, -4.0f}, {-3.0f, 0.0f, -4.0f}, {0.0f, 0.0f, -10.0f},
    };
    const float dt = 0.1f;
    for (const glm::vec3& target : targets) {
        SCOPED_TRACE(testing::Message() << target.x << ", " << target.z);
        EnemyPath path = pathOver({{0.0f, 0.0f, 0.0f}, target});
        const glm::mat4 moved = at(0.0f, 0.0f) * Enemy::steer(path, dt, at(0.0f, 0.0f), false);

        const glm::vec2 towardsTarget = glm::normalize(glm::vec2(target.x, target.z));
        const glm::vec2 facing = facingSeenFromAbove(moved);
        EXPECT_NEAR(facing.x, towardsTarget.x, tolerance);
        EXPECT_NEAR(facing.y, towardsTarget.y, tolerance);
        EXPECT_NEAR(moved[3].x, towardsTarget.x * 3.0f * dt, tolerance);
        EXPECT_NEAR(moved[3].z, towardsTarget.y * 3.0f * dt, tolerance);
        EXPECT_FLOAT_EQ(moved[3].y, 0.0f);
        EXPECT_EQ(path.waypointIndex, 0);
    }
}

TEST(Steering, TurnAngleIsPositiveTowardsPlusXFromAFacingOfPlusZ)
{
    EnemyPath path = pathOver({{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}});
    const glm::mat4 step = Enemy::steer(path, 0.0f, at(0.0f, 0.0f), false);
    // A rotation of +90 degrees about y: sin in the third column's x.
    EXPECT_NEAR(step[2].x, 1.0f, tolerance);
    EXPECT_NEAR(step[0].z, -1.0f, tolerance);
}

// Within √0.5 of the next waypoint the enemy switches to the one after it and
// stands still for the frame; just outside it keeps walking.
TEST(Steering, SwitchesWaypointWithinTheArrivalDistance)
{
    struct Case {
        float distance;
        bool switches;
    };
    const Case cases[] = {{0.7f, true}, {0.0f, true}, {0.72f, false}, {5.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EnemyPath path = pathOver({{0.0f, 0.0f, -5.0f}, {0.0f, 9.0f, 0.0f}, {4.0f, 0.0f, 0.0f}});
        const glm::mat4 step = Enemy::steer(path, 0.1f, at(c.distance, 0.0f), false);
        EXPECT_EQ(path.waypointIndex, c.switches ? 1 : 0);
        EXPECT_EQ(step == glm::mat4(1.0f), c.switches);
    }
}

TEST(Steering, StandsStillAtTheLastWaypoint)
{
    EnemyPath path = pathOver({{0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 0.0f}});
    path.waypointIndex = 1;
    EXPECT_EQ(Enemy::steer(path, 0.1f, at(0.5f, 0.2f), false), glm::mat4(1.0f));
    EXPECT_EQ(path.waypointIndex, 1);

    // Pushed away from it, the enemy walks back to the last waypoint.
    const glm::mat4 step = Enemy::steer(path, 0.1f, at(3.0f, 0.0f), false);
    EXPECT_NE(step, glm::mat4(1.0f));
    EXPECT_EQ(path.waypointIndex, 1);
}

// The ball rises by three times the sine of the frame's physics time: the
// frame time itself up to one physics step, never more, since gravity never
// gets more than one step a frame to pull it back.
TEST(Steering, OnlyTheBobbingEnemyIsLiftedByThreeTimesTheSineOfThePhysicsTime)
{
    for (const float dt : {0.01f, 1.0f / 60.0f, 0.2f}) {
        for (bool bobbing : {true, false}) {
            SCOPED_TRACE(std::to_string(dt) + (bobbing ? " bobbing" : " walking"));
            EnemyPath path = pathOver({{0.0f, 0.0f, 0.0f}, {7.0f, 0.0f, 7.0f}});
            const glm::mat4 step = Enemy::steer(path, dt, at(0.0f, 0.0f), bobbing);
            const float physicsTime = std::min(dt, 1.0f / 60.0f);
            EXPECT_NEAR(step[3].y, bobbing ? 3.0f * std::sin(physicsTime) : 0.0f, 1e-6f);
            EXPECT_NEAR(glm::length(glm::vec2(step[3].x, step[3].z)), 3.0f * dt, tolerance)
                << "walking keeps the frame's own time";
        }
    }
}

// A slow trap's touch keeps the speed at 1.5 for 0.1 seconds of frames; once
// the timer has run out the next frame walks at 3.0 again.
TEST(Steering, SlowDownLastsUntilTheSlowTimerRunsOut)
{
    EnemyPath path = pathOver({{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 100.0f}});
    path.slowTimer = 0.1f;
    path.speed = 1.5f;
    const float dt = 0.04f;
    const float expectedSpeeds[] = {1.5f, 1.5f, 3.0f, 3.0f};
    for (float expected : expectedSpeeds) {
        const glm::mat4 step = Enemy::steer(path, dt, at(0.0f, 0.0f), false);
        EXPECT_NEAR(step[3].z, expected * dt, tolerance);
    }
}
