/*
 * Checks how the player moves, respawns, jumps and collects items, with real skinning shaders, a
 * skinned model and a Bullet world. The tests steer the player through shared input globals such
 * as moveOffset, turnAngle and jumpRequested, call update, and read the result from the body, the
 * model matrix and frontPoint. Those globals outlive a test, so SetUp resets them first. Calling
 * update alone shows its effect without gravity or contacts; tests that need the player at rest on
 * a box run whole frames first.
 */
#include "gameplay/Player.hpp"

#include "app/Input.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Camera.hpp"
#include "render/Model.hpp"
#include "render/Shaders.hpp"
#include "support/GlContext.hpp"
#include "support/ScratchDirectory.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <memory>
#include <string>

namespace {

constexpr float frame = 1.0f / 60.0f; // seconds

std::string shaderPath(const std::string& file)
{
    return std::string(QUILLMOOR_SOURCE_DIR) + "/Quillmoor/Shader/" + file;
}

glm::vec3 origin(const btRigidBody* body)
{
    // Column 3 of a glm matrix holds the translation, here the body's position in the world.
    return glm::vec3(bodyWorldMatrix(body)[3]);
}

glm::vec3 facing(const btRigidBody* body)
{
    // Column 2 is the direction of the body's local +z axis in the world, the axis a forward step
    // follows.
    return glm::vec3(bodyWorldMatrix(body)[2]);
}

void expectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f) << "component " << i;
}

} // namespace

// The player with the skinning programs, a small skinned fixture model, the
// camera and a body of the real physics world.
class Players : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        resetInputState();
        frontPoint = glm::vec3(0.0f);
        program = loadShaders(shaderPath("phongShaderAnimated.vert"), shaderPath("phongShaderAnimated.frag"));
        shadowProgram =
            loadShaders(shaderPath("depthShaderAnimated.vert"), shaderPath("depthShaderAnimated.frag"));
        scratch.copyTestData("textures/white.png", whiteTexturePath);
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body, so no test
        // runs with a null player.
        ASSERT_TRUE(model.loadMesh(std::string(QUILLMOOR_TEST_DATA) + "/models/bendingTip.dae"));

        player = std::make_unique<Player>(model, program, shadowProgram, physics.createPlayerBody(),
                                          &camera);
        player->world = physics.dynamicsWorld;
        player->body->setUserPointer(player.get());
    }

    void TearDown() override
    {
        glDeleteProgram(program);
        glDeleteProgram(shadowProgram);
    }

    // A static box whose top face lies at the given height.
    void addGround(float top, int group, int mask)
    {
        // btBoxShape takes half extents, so the box is 2 high and its centre goes 1 below the top:
        // with top 0 it spans y from -2 to 0.
        groundShape = std::make_unique<btBoxShape>(btVector3(20.0f, 1.0f, 20.0f));
        btTransform transform;
        transform.setIdentity();
        transform.setOrigin(btVector3(0.0f, top - 1.0f, 0.0f));
        auto* ground = new btRigidBody(0.0f, new btDefaultMotionState(transform), groundShape.get());
        physics.dynamicsWorld->addRigidBody(ground, group, mask);
    }

    // Frames of the match loop: one physics step, then the player's update.
    void runFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            // With one substep allowed and a fixed step equal to the frame, each call advances the
            // world by 1/60 second, so 120 frames are two seconds.
            physics.dynamicsWorld->stepSimulation(frame, 1, frame);
            player->update(frame);
        }
    }

    float verticalSpeedAfterJumpRequest()
    {
        // The request lasts for exactly one update and no physics step follows, so the speed
        // returned is what update left, before gravity or contacts can change it.
        jumpRequested = true;
        player->update(frame);
        jumpRequested = false;
        return player->body->getLinearVelocity().y();
    }

    ScratchDirectory scratch;
    std::unique_ptr<btBoxShape> groundShape; // outlives the world that holds its body
    PhysicsWorld physics;
    Camera camera;
    Model model;
    GLuint program = 0;
    GLuint shadowProgram = 0;
    // Declared last and so destroyed first, while the model, camera and physics world it was built
    // from still exist.
    std::unique_ptr<Player> player;
};

TEST_F(Players, StartTurnedAroundAboveTheOriginWithEveryBoneUniformFound)
{
    expectNear(origin(player->body), glm::vec3(0.0f, 10.0f, 0.0f));
    expectNear(facing(player->body), glm::vec3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(player->kind, KindPlayer);
    for (int i = 0; i < maxSkinningBones; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(player->boneLocations[i], -1);
        EXPECT_NE(player->shadowBoneLocations[i], -1);
    }
}

// Facing −z, a step forward goes to −z; the turn comes after the step, so it
// shows only in the direction of the next frame's step.
TEST_F(Players, StepsAndTurnsInTheBodysOwnFrame)
{
    moveOffset = glm::vec3(0.0f, 0.0f, 2.0f);
    turnAngle = 90.0f;
    animationSpeed = -1.5f;
    // The offset and angle are applied whole, not scaled by the 0.1 seconds, while the animation
    // clock is: -1.5 × 0.1 = -0.15. Without a physics step the height stays at 10.
    player->update(0.1f);
    expectNear(origin(player->body), glm::vec3(0.0f, 10.0f, -2.0f));
    expectNear(facing(player->body), glm::vec3(-1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(player->animationTime, -0.15f) << "walking backwards runs the clock backwards";

    turnAngle = 0.0f;
    // The body now faces -x and its local +x axis points to world +z, so from (0, 10, -2) the step
    // adds (-2, 0, 0) and (0, 0, 1).
    moveOffset = glm::vec3(1.0f, 0.0f, 2.0f); // forward and one to the left
    player->update(0.1f);
    expectNear(origin(player->body), glm::vec3(-2.0f, 10.0f, -1.0f));

    // The drawn model stands 1.05 below the body, and the camera follows it.
    expectNear(glm::vec3(player->modelMatrix[3]), glm::vec3(-2.0f, 8.95f, -1.0f));
    expectNear(frontPoint, glm::vec3(player->modelMatrix * glm::vec4(0.0f, 1.0f, 1.0f, 1.0f)));
}

TEST_F(Players, FallingBelowMinusFifteenPutsThePlayerBackAtTheStartKeepingItsVelocity)
{
    struct Case {
        float frontPointHeight;
        bool respawns;
    };
    // The body is at -30 in both cases, yet only the first respawns: update judges by the
    // frontPoint it finds on entry, not by the body's height.
    const Case cases[] = {{-15.5f, true}, {-14.5f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frontPointHeight);
        const glm::vec3 fallen(5.0f, -30.0f, 3.0f);
        // A pure translation makes the body face +z, the opposite of the start, so the facing
        // check shows whether the respawn also resets the rotation.
        setBodyWorldMatrix(player->body, glm::translate(glm::mat4(1.0f), fallen));
        player->body->setLinearVelocity(btVector3(0.0f, -12.0f, 0.0f));
        frontPoint = glm::vec3(0.0f, c.frontPointHeight, 0.0f);

        player->update(frame);
        expectNear(origin(player->body), c.respawns ? glm::vec3(0.0f, 10.0f, 0.0f) : fallen);
        expectNear(facing(player->body), glm::vec3(0.0f, 0.0f, c.respawns ? -1.0f : 1.0f));
        EXPECT_FLOAT_EQ(player->body->getLinearVelocity().y(), -12.0f);
    }
}

TEST_F(Players, JumpsOnlyWithTheFloorRightBelow)
{
    addGround(0.0f, GroupLevel, floorCollisionMask);
    EXPECT_FLOAT_EQ(verticalSpeedAfterJumpRequest(), 0.0f) << "in the air at the start";

    runFrames(120);
    ASSERT_NEAR(origin(player->body).y, 1.0f, 0.05f) << "the player should rest on the floor";
    // Contact solving can leave a small residual speed, so the jump is measured as the change from
    // it.
    const float restingSpeed = player->body->getLinearVelocity().y();
    EXPECT_NEAR(verticalSpeedAfterJumpRequest() - restingSpeed, 8.0f, 1e-3f);
}

TEST_F(Players, StandingOnTheBrainIsNotStandingOnGround)
{
    addGround(0.0f, GroupBrain, brainCollisionMask);
    runFrames(120);
    ASSERT_NEAR(origin(player->body).y, 1.0f, 0.05f) << "the player should rest on the box";
    const float restingSpeed = player->body->getLinearVelocity().y();
    EXPECT_FLOAT_EQ(verticalSpeedAfterJumpRequest(), restingSpeed);
    // A fraction of 1 is Bullet's value for a query that hit nothing along its whole length: the
    // box carries the player but does not count as ground.
    EXPECT_EQ(player->groundHitFraction, 1.0f);
}

TEST_F(Players, PickUpsAreNotedAndCoinsCountedAtTheUpdate)
{
    for (int kind : {KindFloor, KindEnemy, KindBook, KindBrain, KindWalls, KindBoss})
        player->onCollision(kind, glm::vec3(0.0f));
    EXPECT_FALSE(player->coinPickup || player->moneyPickup || player->healthPickup || player->killPickup);

    for (int kind : {KindCoin, KindMoneyPowerUp, KindHealthPowerUp, KindKillPowerUp})
        player->onCollision(kind, glm::vec3(0.0f));
    // onCollision has only set flags so far. This update turns the coin and money flags into coins
    // and clears them, so a pick-up is not counted again next frame.
    player->update(frame);
    EXPECT_EQ(player->coins, 6);
    EXPECT_FALSE(player->coinPickup);
    EXPECT_FALSE(player->moneyPickup);
    EXPECT_TRUE(player->healthPickup) << "left for the wave manager";
    EXPECT_TRUE(player->killPickup) << "left for the wave manager";
}
