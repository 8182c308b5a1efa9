#include "gameplay/Enemy.hpp"

#include "app/Input.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Model.hpp"
#include "support/GlContext.hpp"

#include <GLFW/glfw3.h>

#include <cmath>
#include <memory>
#include <vector>

// Enemies on bodies of the real physics world. The world is never stepped:
// each update walks the body by exactly one steering step. The GL fixture
// provides the GLFW clock that the hit flash reads.
class Enemies : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        resetInputState();
        // Far from 0, so that a hit taken "0.25 s ago" still has a time above 0.
        glfwSetTime(1000.0);
    }

    Enemy& spawn(int modelKey, int spawnPoint, int health)
    {
        const EnemyType& shape = enemyTypeFor(modelKey);
        btRigidBody* body =
            physics.createEnemyBody(shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z);
        enemies.push_back(
            std::make_unique<Enemy>(undrawnModel, 0, body, spawnPoint, health, shape));
        body->setUserPointer(enemies.back().get());
        return *enemies.back();
    }

    static glm::vec3 bodyOrigin(const Enemy& enemy)
    {
        return glm::vec3(bodyWorldMatrix(enemy.body)[3]);
    }

    PhysicsWorld physics;
    Model undrawnModel; // never loaded: these tests draw nothing
    std::vector<std::unique_ptr<Enemy>> enemies;
};

TEST_F(Enemies, StartAtTheFirstWaypointAsRegularEnemyOrBossByHealth)
{
    struct Case {
        int health;
        int kind;
        float boundRadius;
    };
    const Case cases[] = {{1, KindEnemy, 2.0f}, {20, KindEnemy, 2.0f}, {21, KindBoss, 4.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        const Enemy& enemy = spawn(5, 2, c.health);
        EXPECT_EQ(enemy.kind, c.kind);
        EXPECT_FLOAT_EQ(enemy.boundRadius, c.boundRadius);
        EXPECT_EQ(bodyOrigin(enemy), glm::vec3(22.4f, -3.0f, -77.45f));
        EXPECT_FALSE(enemy.removeFlag);
        EXPECT_FALSE(enemy.killed);
    }
}

TEST_F(Enemies, SetRemoveRemovesOnlyEnemiesBelowTwentyHealthAsKilled)
{
    struct Case {
        int health;
        bool request;
        bool removed;
        bool killed;
    };
    const Case cases[] = {
        {19, true, true, true}, {5, false, false, true}, {20, true, false, false}, {40, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        Enemy& enemy = spawn(5, 0, c.health);
        enemy.setRemove(c.request);
        EXPECT_EQ(enemy.removeFlag, c.removed);
        EXPECT_EQ(enemy.killed, c.killed);
    }
}

TEST_F(Enemies, BookHitAsksForTheEffectAndTakesOneHealthAtTheNextUpdate)
{
    Enemy& enemy = spawn(6, 1, 2);
    const glm::vec3 contact(1.0f, 2.0f, 3.0f);
    effectKind = 1;
    // One physics step reports up to four contact points of the same book.
    for (int i = 0; i < 4; ++i)
        enemy.onCollision(KindBook, contact);
    EXPECT_TRUE(effectRequested);
    EXPECT_EQ(effectKind, 0);
    EXPECT_EQ(effectPosition, contact);
    EXPECT_EQ(enemy.health, 2);

    enemy.update(0.02f);
    EXPECT_EQ(enemy.health, 1);
    EXPECT_EQ(enemy.color, glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(enemy.bookHit);
}

// Of all the enemy types only the loudspeaker ball rises as it walks, by
// 3 × sin(dt) a frame along its up axis.
TEST_F(Enemies, OnlyTheLoudspeakerBallRisesAsItWalks)
{
    struct Case {
        int modelKey;
        float rise;
    };
    const float dt = 0.01f;
    const Case cases[] = {{5, 0.0f}, {6, 0.0f}, {7, 3.0f * std::sin(dt)}, {8, 0.0f}, {9, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modelKey);
        Enemy& enemy = spawn(c.modelKey, 0, 5);
        const float before = bodyOrigin(enemy).y;
        enemy.update(dt);
        EXPECT_NEAR(bodyOrigin(enemy).y - before, c.rise, 1e-5f);
    }
}

TEST_F(Enemies, KilledInTheUpdateAfterTheLastHealthIsTaken)
{
    Enemy& enemy = spawn(7, 3, 1);
    enemy.onCollision(KindBook, glm::vec3(0.0f));
    enemy.update(0.02f);
    EXPECT_EQ(enemy.health, 0);
    EXPECT_FALSE(enemy.removeFlag);

    enemy.update(0.02f);
    EXPECT_TRUE(enemy.removeFlag);
    EXPECT_TRUE(enemy.killed);
}

TEST_F(Enemies, OneHitKillsInCheatMode)
{
    cheatMode = true;
    Enemy& enemy = spawn(8, 0, 150);
    enemy.onCollision(KindBook, glm::vec3(0.0f));
    enemy.update(0.02f);
    EXPECT_EQ(enemy.health, 0);
    enemy.update(0.02f);
    EXPECT_TRUE(enemy.removeFlag);
    EXPECT_TRUE(enemy.killed);
}

TEST_F(Enemies, RedTintEndsTwoTenthsOfASecondAfterTheLastHit)
{
    Enemy& enemy = spawn(5, 0, 10);
    enemy.onCollision(KindBook, glm::vec3(0.0f));
    enemy.update(0.02f);
    ASSERT_GT(enemy.hitTime, 0.0f);

    enemy.update(0.02f);
    EXPECT_EQ(enemy.color, glm::vec3(1.0f, 0.0f, 0.0f)) << "too early for the flash to end";

    enemy.hitTime = float(glfwGetTime() - 0.25);
    enemy.update(0.02f);
    EXPECT_EQ(enemy.color, glm::vec3(0.0f));
    EXPECT_EQ(enemy.hitTime, 0.0f);
}

TEST_F(Enemies, TheBrainRemovesWithoutAKillAndOtherContactsChangeNothing)
{
    Enemy& enemy = spawn(5, 0, 10);
    const int otherKinds[] = {0, KindPlayer, KindEnemy, KindDamageTrap, KindWalls, KindBoss};
    for (int kind : otherKinds)
        enemy.onCollision(kind, glm::vec3(5.0f));
    EXPECT_FALSE(enemy.removeFlag);
    EXPECT_FALSE(enemy.bookHit);
    EXPECT_FALSE(effectRequested);
    EXPECT_FLOAT_EQ(enemy.path.speed, 3.0f);

    enemy.onCollision(KindBrain, glm::vec3(0.0f));
    EXPECT_TRUE(enemy.removeFlag);
    EXPECT_FALSE(enemy.killed);
}

// Route 1 starts by heading straight along +x, so each update moves the body
// by speed × dt in x.
TEST_F(Enemies, WalkAtHalfSpeedWhileTouchingASlowTrapAndRecoverSoonAfter)
{
    Enemy& enemy = spawn(5, 1, 10);
    const float dt = 0.03f;
    auto stepLength = [&]() {
        const float before = bodyOrigin(enemy).x;
        enemy.update(dt);
        return bodyOrigin(enemy).x - before;
    };

    for (int frame = 0; frame < 5; ++frame) {
        enemy.onCollision(KindSlowTrap, glm::vec3(0.0f));
        EXPECT_NEAR(stepLength(), 1.5f * dt, 1e-4f) << "frame " << frame << " inside the area";
    }
    // Out of the area 0.07 s of slow-down are left: two more slow frames.
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_NEAR(stepLength(), 1.5f * dt, 1e-4f) << "frame " << frame << " after leaving";
    EXPECT_NEAR(stepLength(), 3.0f * dt, 1e-4f);
}

TEST_F(Enemies, ModelStandsItsOffsetBelowTheBody)
{
    for (int modelKey : {5, 7, 8}) {
        SCOPED_TRACE(modelKey);
        Enemy& enemy = spawn(modelKey, 0, 10);
        enemy.update(0.02f);
        EXPECT_NEAR(enemy.modelMatrix[3].y, bodyOrigin(enemy).y - enemy.modelOffset, 1e-5f);
    }
}
