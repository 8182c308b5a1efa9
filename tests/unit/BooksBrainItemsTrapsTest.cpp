/*
 * Checks the game rules of the brain, books, items and traps without drawing: the tests build
 * objects on models that are not loaded, feed them contacts or frame updates, and read their
 * public fields. Contacts come from direct onCollision() calls or from a physics step over bodies
 * whose user pointer names their scene object. The aim reaches the traps through global camera
 * points and the brain answers through global effect values, so the fixtures reset shared globals
 * before a test runs. A trap needs an aim, then an update, then place(), in that order.
 */
#include "app/Input.hpp"
#include "base/TrapTypes.hpp"
#include "gameplay/Angles.hpp"
#include "gameplay/Book.hpp"
#include "gameplay/Brain.hpp"
#include "gameplay/Item.hpp"
#include "gameplay/Map.hpp"
#include "gameplay/Trap.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Camera.hpp"
#include "render/Model.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr float fixedStep = 1.0f / 60.0f;
constexpr GLuint litProgram = 11;
constexpr GLuint previewProgram = 22;
const std::string floorFixture = std::string(QUILLMOOR_TEST_DATA) + "/level/floor.obj";
const std::string wallsFixture = std::string(QUILLMOOR_TEST_DATA) + "/level/walls.obj";
const glm::vec3 placeableColor(0.172f, 0.8156f, 1.0f);
const glm::vec3 blockedColor(1.0f, 0.172f, 0.172f);
Model undrawnModel; // never loaded: these tests draw nothing

void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

glm::vec3 translationOf(const glm::mat4& m)
{
    return glm::vec3(m[3]);
}

glm::vec3 bodyOrigin(const btRigidBody* body)
{
    const btVector3& origin = body->getWorldTransform().getOrigin();
    return glm::vec3(origin.x(), origin.y(), origin.z());
}

// Forward axis of a model matrix seen from above, as (x, z).
glm::vec2 facingOf(const glm::mat4& m)
{
    return glm::normalize(glm::vec2(m[2].x, m[2].z));
}

void resetFrameValues()
{
    resetInputState();
    cameraEye = cameraTarget = frontPoint = backPoint = glm::vec3(0.0f);
}

// ---------------------------------------------------------------------------
// Brain
// ---------------------------------------------------------------------------

struct BrainCase {
    const char* name;
    std::vector<int> contactKinds; // every contact point of one physics step
    bool effectRequested;
};

// Googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of BrainCase; without it a failing case is printed as raw bytes.
void PrintTo(const BrainCase& brainCase, std::ostream* out)
{
    *out << brainCase.name;
}

class BrainContact : public testing::TestWithParam<BrainCase> {
protected:
    void SetUp() override { resetFrameValues(); }
};

// The health check comes after both the contacts and the update, so it covers either of them. If
// each of the four contact points of one enemy cost a point, 16 would be left instead of 20; the
// cost is taken by enemyArrived() instead.
TEST_P(BrainContact, EnemiesTouchingItShowTheHitWithoutDamage)
{
    const BrainCase& brainCase = GetParam();
    Brain brain(undrawnModel, litProgram, nullptr);
    for (int kind : brainCase.contactKinds)
        brain.onCollision(kind, {1.0f, 2.0f, 3.0f});
    brain.update(fixedStep);

    EXPECT_EQ(brain.health, 20) << "damage is charged per arriving enemy, not per contact";
    EXPECT_EQ(effectRequested, brainCase.effectRequested);
    if (brainCase.effectRequested) {
        EXPECT_EQ(effectKind, 1);
        EXPECT_EQ(effectPosition, glm::vec3(1.0f, 2.0f, 3.0f));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, BrainContact,
    testing::Values(BrainCase{"Enemy", {KindEnemy}, true},
                    BrainCase{"EnemyAtFourContactPoints", {2, 2, 2, 2}, true},
                    BrainCase{"Boss", {KindBoss, KindBoss}, true},
                    BrainCase{"OthersDoNothing", {0, 1, 3, 4, 5, 6, 11, 99}, false}),
    [](const testing::TestParamInfo<BrainCase>& testCase) { return std::string(testCase.param.name); });

// Starting from 20, two enemies give 20 - 1 - 1 = 18. Health is then set to 3 so that a boss takes
// it past zero, 3 - 5 = -2, which would read 0 if it were clamped.
TEST(BrainHealth, EachArrivingEnemyCostsItsShare)
{
    Brain brain(undrawnModel, litProgram, nullptr);
    brain.enemyArrived(KindEnemy);
    brain.enemyArrived(KindEnemy);
    EXPECT_EQ(brain.health, 18) << "two enemies in one frame cost two";
    brain.health = 3;
    brain.enemyArrived(KindBoss);
    EXPECT_EQ(brain.health, -2) << "a boss costs five, and health is not clamped";
}

TEST(Brain, StartsWithTwentyHealth)
{
    Brain brain(undrawnModel, litProgram, nullptr);
    EXPECT_EQ(brain.kind, KindBrain);
    EXPECT_EQ(brain.health, 20);
    EXPECT_EQ(brain.modelMatrix, glm::mat4(1.0f));
    brain.update(fixedStep);
    EXPECT_EQ(brain.health, 20);
}

// ---------------------------------------------------------------------------
// Book and item
// ---------------------------------------------------------------------------

TEST(Book, FollowsItsBodyUntilItFallsBelowMinusThirty)
{
    PhysicsWorld physics;
    Book book(undrawnModel, litProgram, physics.createBookBody({0, -29.9f, 0}, {0, -29.9f, 0}, 0.0f));
    book.update(fixedStep);
    expectNear(translationOf(book.modelMatrix), {0, -29.9f, 0});
    EXPECT_FALSE(book.removeFlag);

    // With the step as both elapsed time and substep length, Bullet advances by exactly one tick.
    // The fall in it is far less than the 0.1 left above -30, so the flag must still be down.
    physics.dynamicsWorld->stepSimulation(fixedStep, 1, fixedStep);
    book.update(fixedStep);
    EXPECT_LT(translationOf(book.modelMatrix).y, -29.9f);
    EXPECT_FALSE(book.removeFlag);

    setBodyWorldMatrix(book.body, glm::translate(glm::mat4(1.0f), {0, -30.01f, 0}));
    book.update(fixedStep);
    EXPECT_TRUE(book.removeFlag);
}

TEST(BookAndItem, LeaveOnTheirFirstContact)
{
    Book book(undrawnModel, litProgram, nullptr);
    book.onCollision(KindFloor, glm::vec3(0.0f));
    EXPECT_TRUE(book.removeFlag);
    EXPECT_EQ(book.kind, KindBook);

    PhysicsWorld physics;
    Item item(undrawnModel, litProgram, physics.createItemBody(glm::mat4(1.0f)), KindCoin);
    item.onCollision(KindPlayer, glm::vec3(0.0f));
    EXPECT_TRUE(item.removeFlag);
}

// The item stands one unit above the given matrix, so y goes from -2 to -1. Four updates of 0.5 s
// at 25 degrees per second turn it by 50 degrees, and a turn by a about +y takes the +z axis to
// (sin a, cos a) in x and z. The position is checked again because spinning must not move the
// item.
TEST(Item, StandsOnItsBodyAndSpinsTwentyFiveDegreesPerSecond)
{
    PhysicsWorld physics;
    const glm::mat4 enemyMatrix = glm::translate(glm::mat4(1.0f), {3, -2, 4});
    Item item(undrawnModel, litProgram, physics.createItemBody(enemyMatrix), KindHealthPowerUp);
    EXPECT_EQ(item.kind, KindHealthPowerUp);
    expectNear(translationOf(item.modelMatrix), {3, -1, 4});

    for (int frame = 0; frame < 4; ++frame)
        item.update(0.5f);

    expectNear(translationOf(item.modelMatrix), {3, -1, 4});
    const float turned = 50.0f * 0.017453292f;
    const glm::vec2 facing = facingOf(item.modelMatrix);
    EXPECT_NEAR(facing.x, std::sin(turned), 1e-4f);
    EXPECT_NEAR(facing.y, std::cos(turned), 1e-4f);
}

// ---------------------------------------------------------------------------
// Trap
// ---------------------------------------------------------------------------

struct TurnCase {
    glm::vec2 facing;
    // Need not have unit length. A zero vector gives no direction, and the turn is then 0.
    glm::vec2 towardsAim;
    // Positive from +z towards +x, the same sense as a rotation about +y.
    float degrees;
};

void PrintTo(const TurnCase& turn, std::ostream* out)
{
    *out << "facing (" << turn.facing.x << ", " << turn.facing.y << ") aim (" << turn.towardsAim.x
         << ", " << turn.towardsAim.y << ")";
}

class FacingTurn : public testing::TestWithParam<TurnCase> {};

TEST_P(FacingTurn, TurnsOntoTheAimWithTheSignOfTheSide)
{
    EXPECT_NEAR(facingTurn(GetParam().facing, GetParam().towardsAim), GetParam().degrees, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Directions, FacingTurn,
                         testing::Values(TurnCase{{0, 1}, {3, 0}, 90.0f},
                                         TurnCase{{0, 1}, {-3, 0}, -90.0f},
                                         TurnCase{{0, 1}, {2, 2}, 45.0f},
                                         TurnCase{{0, 1}, {0, 5}, 0.0f},
                                         TurnCase{{0, 1}, {0, -5}, 180.0f},
                                         TurnCase{{1, 0}, {0, 1}, -90.0f},
                                         TurnCase{{0, 1}, {0, 0}, 0.0f}));

// A trap with its body in a world of the fixture floor (a plate at y = 0 over
// x and z from −20 to 20) and the fixture walls (a ledge at y = 2 over x 8 to
// 12, z −2 to 2).
class TrapTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetFrameValues();
        frameTime = fixedStep;
        // The user pointers are how a physics step finds the scene object behind each body, whose
        // kind is then passed to onCollision().
        physics.createLevelBody(floorFixture, floorCollisionMask)->setUserPointer(&floorObject);
        physics.createLevelBody(wallsFixture, wallsCollisionMask)->setUserPointer(&wallsObject);
    }

    // Builds an unplaced trap and ties it to the world. Traps are held by unique_ptr because the
    // body's user pointer and the returned reference keep the address, which must not change when
    // the vector grows.
    Trap& makePreview(int trapType)
    {
        btRigidBody* body = physics.createTrapBody();
        traps.push_back(std::make_unique<Trap>(trapModel, &areaModel, litProgram, previewProgram, body,
                                               trapType));
        Trap& trap = *traps.back();
        trap.world = physics.dynamicsWorld;
        body->setUserPointer(&trap);
        return trap;
    }

    // Looks straight down at a spot on the floor, standing at `front`.
    static void aimAt(const glm::vec3& spot, const glm::vec3& front)
    {
        // Ten units above the spot and looking straight down, so the ray meets the floor at
        // exactly the x and z asked for.
        cameraEye = spot + glm::vec3(0, 10, 0);
        cameraTarget = spot;
        frontPoint = front;
    }

    Trap& placedTrapAt(const glm::vec3& spot, int trapType)
    {
        Trap& trap = makePreview(trapType);
        aimAt(spot, spot + glm::vec3(0, 1, 1));
        trap.update(fixedStep);
        EXPECT_TRUE(trap.place());
        return trap;
    }

    void step() { physics.dynamicsWorld->stepSimulation(fixedStep, 1, fixedStep); }

    PhysicsWorld physics;
    Map floorObject{undrawnModel, litProgram, KindFloor};
    Map wallsObject{undrawnModel, litProgram, KindWalls};
    Model trapModel; // never loaded: these tests draw nothing
    Model areaModel;
    std::vector<std::unique_ptr<Trap>> traps;
};

TEST_F(TrapTest, PreviewStartsBlueUnplacedAndWithoutTarget)
{
    Trap& trap = makePreview(KindDamageTrap);
    EXPECT_EQ(trap.kind, KindTrapPreview);
    EXPECT_EQ(trap.trapType, 5);
    EXPECT_EQ(trap.program, previewProgram);
    EXPECT_EQ(trap.placedProgram, litProgram);
    EXPECT_EQ(trap.inColor, placeableColor);
    EXPECT_EQ(trap.model, &trapModel);
    EXPECT_EQ(trap.areaModel, &areaModel);
    // A point far below the floor stands for having no target; a placed trap that still holds it
    // turns to the front point instead.
    EXPECT_EQ(trap.target, glm::vec3(0, -20, 0));
    EXPECT_FLOAT_EQ(trap.placeDelay, 0.1f);
    EXPECT_FALSE(trap.place()) << "no spot before the first aim";
}

struct AimCase {
    const char* name;
    glm::vec3 spot;  // where the aim ray is sent
    glm::vec3 front; // the player's front point
    bool valid;
};

void PrintTo(const AimCase& aim, std::ostream* out)
{
    *out << aim.name;
}

class PreviewAim : public TrapTest, public testing::WithParamInterface<AimCase> {};

// The body centre sits 0.15 above the floor and the model 0.15 below the body, so the model rests
// on the floor. An invalid aim parks the preview at y = -5, with the model at -5.15, and place()
// must refuse.
TEST_P(PreviewAim, StandsAboveTheFloorWithinReachOfTheFrontPoint)
{
    const AimCase& aim = GetParam();
    Trap& trap = makePreview(KindSlowTrap);
    aimAt(aim.spot, aim.front);
    trap.update(fixedStep);

    const glm::vec3 expected = aim.valid ? aim.spot + glm::vec3(0, 0.15f, 0) : glm::vec3(0, -5, 0);
    expectNear(trap.position, expected);
    expectNear(bodyOrigin(trap.body), expected);
    expectNear(translationOf(trap.modelMatrix), expected - glm::vec3(0, 0.15f, 0));
    EXPECT_EQ(trap.place(), aim.valid);
}

// Two cases bracket the reach: the squared distance 36 + 1.99 * 1.99 = 39.96 is accepted and 36 +
// 2.01 * 2.01 = 40.04 is refused. Height does not count, as a front point at y = 30 still reaches.
// The ray passes the ledge at y = 2 and finds the floor below it. At x = 30 there is no floor,
// since the plate ends at 20.
INSTANTIATE_TEST_SUITE_P(
    Spots, PreviewAim,
    testing::Values(AimCase{"Near", {3, 0, 2}, {0, 1, 0}, true},
                    AimCase{"JustInsideReach", {6, 0, 1.99f}, {0, 1, 0}, true},
                    AimCase{"JustBeyondReach", {6, 0, 2.01f}, {0, 1, 0}, false},
                    AimCase{"ReachIgnoresHeight", {1, 0, 1}, {0, 30, 0}, true},
                    AimCase{"ThroughTheLedgeToTheFloor", {10, 0, 0}, {10, 1, 1}, true},
                    AimCase{"OffTheFloor", {30, 0, 0}, {30, 1, 0}, false}),
    [](const testing::TestParamInfo<AimCase>& testCase) { return std::string(testCase.param.name); });

struct BlockCase {
    int otherKind;
    bool blocks;
};

void PrintTo(const BlockCase& block, std::ostream* out)
{
    *out << "kind " << block.otherKind;
}

class PreviewBlocking : public TrapTest, public testing::WithParamInterface<BlockCase> {};

// The update comes first so that the aim is valid; a refusal by place() can then come only from
// the contact.
TEST_P(PreviewBlocking, PlacedTrapsWallsAndTheBrainTurnItRed)
{
    Trap& trap = makePreview(KindSlowTrap);
    aimAt({3, 0, 2}, {0, 1, 0});
    trap.update(fixedStep);
    trap.onCollision(GetParam().otherKind, glm::vec3(0.0f));

    EXPECT_EQ(trap.placeable, !GetParam().blocks);
    EXPECT_EQ(trap.inColor, GetParam().blocks ? blockedColor : placeableColor);
    EXPECT_EQ(trap.place(), !GetParam().blocks);
}

// The floor must not block, since a valid spot lies on it. Another preview does not block either;
// a trap does so once it is placed and has taken the kind of its type.
INSTANTIATE_TEST_SUITE_P(Kinds, PreviewBlocking,
                         testing::Values(BlockCase{KindSlowTrap, true}, BlockCase{KindDamageTrap, true},
                                         BlockCase{KindWalls, true}, BlockCase{KindBrain, true},
                                         BlockCase{KindFloor, false}, BlockCase{KindTrapPreview, false},
                                         BlockCase{KindPlayer, false}, BlockCase{KindBook, false},
                                         BlockCase{KindEnemy, false}));

// Each touch restarts the wait. With updates of 0.04 s the third one ends 0.12 s after the first
// touch but just 0.08 s after the second, so the preview is still red. The fourth reaches 0.12 s
// after the second touch, past the delay of 0.1 s, and frees it.
TEST_F(TrapTest, BlockedPreviewWaitsATenthOfASecondAfterTheLastTouch)
{
    Trap& trap = makePreview(KindSlowTrap);
    aimAt({3, 0, 2}, {0, 1, 0});
    frameTime = 0.04f;
    trap.onCollision(KindWalls, glm::vec3(0.0f));
    trap.update(frameTime);
    trap.onCollision(KindWalls, glm::vec3(0.0f)); // the touch lasts one more step
    trap.update(frameTime);
    trap.update(frameTime);
    EXPECT_FALSE(trap.place()) << "0.08 s after the last touch";
    EXPECT_EQ(trap.inColor, blockedColor);

    trap.update(frameTime);
    EXPECT_TRUE(trap.placeable) << "0.12 s after the last touch";
    EXPECT_EQ(trap.inColor, placeableColor);
    EXPECT_TRUE(trap.place());
}

TEST_F(TrapTest, PreviewTouchingTheWallsInAStepCannotBePlaced)
{
    Trap& trap = makePreview(KindDamageTrap);
    aimAt({10, 0, 0}, {10, 1, 1}); // under the ledge, which the box reaches
    // The update moves the body to the aimed spot, so it has to come before the step that finds
    // the contact.
    trap.update(fixedStep);
    step();
    EXPECT_FALSE(trap.placeable);
    EXPECT_FALSE(trap.place());

    aimAt({3, 0, 0}, {3, 1, 1}); // in the open
    // The first of these steps still finds the body under the ledge, because aimAt() changes only
    // the camera values. Eight updates follow, 8 / 60 = 0.133 s, enough to outlast the delay of
    // 0.1 s.
    for (int frame = 0; frame < 8; ++frame) {
        step();
        trap.update(fixedStep);
    }
    EXPECT_TRUE(trap.place());
}

TEST_F(TrapTest, PlaceMakesThePreviewAPlacedTrapOfItsType)
{
    // Both traps go to the same spot. The second is not blocked by the first, because no physics
    // step runs in between and so no contact is reported.
    for (int trapType : {KindSlowTrap, KindDamageTrap}) {
        SCOPED_TRACE(trapType);
        Trap& trap = placedTrapAt({3, 0, 2}, trapType);
        EXPECT_EQ(trap.kind, trapType);
        EXPECT_TRUE(trap.placed);
        EXPECT_EQ(trap.program, litProgram);
        EXPECT_EQ(trap.placedProgram, previewProgram);
        EXPECT_EQ(trap.areaModel, nullptr);
    }
}

TEST_F(TrapTest, PlacedTrapStaysWhereItWasPutWhateverTheAim)
{
    Trap& trap = placedTrapAt({3, 0, 2}, KindSlowTrap);
    // This aim is itself valid, so a trap that still followed it would end at (-4, 0.15, -4).
    aimAt({-4, 0, -4}, {-4, 1, -3});
    for (int frame = 0; frame < 5; ++frame) {
        step();
        trap.update(fixedStep);
    }
    expectNear(trap.position, {3, 0.15f, 2});
    expectNear(bodyOrigin(trap.body), {3, 0.15f, 2});
    expectNear(translationOf(trap.modelMatrix), {3, 0, 2});
}

// The cooling lasts 1 s. After 0.6 s a boss is ignored; 0.6 + 0.41 = 1.01 s ends the cooling and
// puts the timer back to its full 1.0 for the next contact.
TEST_F(TrapTest, ReactsToEnemiesAtMostOncePerSecond)
{
    Trap& trap = placedTrapAt({3, 0, 2}, KindDamageTrap);
    trap.onCollision(KindEnemy, glm::vec3(0.0f));
    EXPECT_TRUE(trap.fireRequested);
    EXPECT_TRUE(trap.cooling);

    trap.fireRequested = false; // the scene fires
    trap.update(0.6f);
    trap.onCollision(KindBoss, glm::vec3(0.0f));
    EXPECT_FALSE(trap.fireRequested) << "0.6 s into the cooling";

    trap.update(0.41f);
    EXPECT_FALSE(trap.cooling);
    EXPECT_FLOAT_EQ(trap.coolTimer, 1.0f);
    trap.onCollision(KindBoss, glm::vec3(0.0f));
    EXPECT_TRUE(trap.fireRequested);
}

// A placed slow trap's area tells an enemy inside it that it is in a slow
// trap, and tells the trap about the enemy.
TEST_F(TrapTest, SlowTrapAreaReachesEnemiesWithinFourUnits)
{
    struct EnemyStandIn : SceneObject {
        EnemyStandIn() : SceneObject(undrawnModel, litProgram, nullptr, KindEnemy, 1.0f) {}
        void update(float) override {}
        // Kept with |= because the enemy may touch other things in the same step, such as the
        // floor, and a later contact must not clear the flag.
        void onCollision(int otherKind, const glm::vec3&) override { inSlowTrap |= otherKind == KindSlowTrap; }
        bool inSlowTrap = false;
    };
    Trap& trap = placedTrapAt({0, 0, 0}, KindSlowTrap);
    physics.createTrapAreaBody(trap.position, trap.body, trapTypeOf(KindSlowTrap).areaRadius);
    EnemyStandIn inside;
    EnemyStandIn outside;
    btRigidBody* insideBody = physics.createEnemyBody(0.5f, 0.4f, 0.5f);
    btRigidBody* outsideBody = physics.createEnemyBody(0.5f, 0.4f, 0.5f);
    // The bodies keep plain pointers to these locals, so the world must not be stepped once the
    // test has returned.
    insideBody->setUserPointer(&inside);
    outsideBody->setUserPointer(&outside);
    setBodyWorldMatrix(insideBody, glm::translate(glm::mat4(1.0f), {0, 0.5f, 3.2f}));
    setBodyWorldMatrix(outsideBody, glm::translate(glm::mat4(1.0f), {-5, 0.5f, 0}));

    step();

    EXPECT_TRUE(inside.inSlowTrap);
    EXPECT_FALSE(outside.inSlowTrap);
    EXPECT_TRUE(trap.fireRequested);
}

// facingOf() gives unit vectors, so a dot product of 1 means the same direction. The front point
// stays at (5, 1, 0) while the target is set, so the turn to -z shows that a target takes
// precedence. The position must stay at the origin, as the trap turns about itself.
TEST_F(TrapTest, TurnsToFaceTheFrontPointOrItsTarget)
{
    Trap& trap = placedTrapAt({0, 0, 0}, KindDamageTrap);
    frontPoint = {5, 1, 0};
    trap.update(fixedStep);
    EXPECT_NEAR(glm::dot(facingOf(trap.modelMatrix), glm::vec2(1, 0)), 1.0f, 1e-4f);

    trap.target = {0, 0.5f, -7};
    trap.update(fixedStep);
    EXPECT_NEAR(glm::dot(facingOf(trap.modelMatrix), glm::vec2(0, -1)), 1.0f, 1e-4f);
    expectNear(translationOf(trap.modelMatrix), {0, 0, 0});
}

// With no horizontal distance there is no direction to turn to, and normalising a zero vector
// would fill the matrix with NaN. A NaN never equals itself, so the exact comparison catches that
// as well as a small turn.
TEST_F(TrapTest, KeepsItsFacingWhenTheAimPointIsRightAboveIt)
{
    Trap& trap = placedTrapAt({2, 0, 2}, KindSlowTrap);
    frontPoint = {7, 1, 2};
    trap.update(fixedStep);
    const glm::mat4 facingPlusX = trap.modelMatrix;

    frontPoint = {2, 1, 2};
    trap.update(fixedStep);
    EXPECT_EQ(trap.modelMatrix, facingPlusX);
}

} // namespace
