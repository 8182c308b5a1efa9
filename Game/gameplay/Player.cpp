#include "gameplay/Player.hpp"

#include "base/DebugTrace.hpp"
#include "base/ModelKey.hpp"
#include "base/Settings.hpp"
#include "gameplay/Angles.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Camera.hpp"
#include "render/Model.hpp"
#include "render/Skinning.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <cstdio>
#include <string>

namespace {

constexpr float playerBoundRadius = 2.0f;
constexpr float jumpSpeed = 8.0f;          // world units per second gained along up
constexpr float groundProbeLength = 1.1f;  // 1.1 × the body's half height of 1.0
constexpr float fallLimit = -15.0f;        // below this the player has left the level
constexpr float modelBelowBody = 1.05f;    // the drawn feet stand this far below the body's centre
constexpr int coinValue = 1;

const glm::vec3 upAxis(0.0f, 1.0f, 0.0f);
const glm::vec3 startPosition(0.0f, 10.0f, 0.0f);

glm::mat4 turnedAround(const glm::mat4& m)
{
    return glm::rotate(m, 180.0f * degreesToRadians, upAxis);
}

// NOTE: the ground probe and the jump read the motion state's transform, not
// the body's own: it holds where the physics last put the body and does not
// see the step and turn that the player writes into the body.
btTransform motionStateTransform(const btRigidBody* body)
{
    btTransform transform;
    body->getMotionState()->getWorldTransform(transform);
    return transform;
}

// The body's up axis: the second row of its rotation.
btVector3 upOf(const btTransform& transform)
{
    return transform.getBasis()[1].normalized();
}

std::string pointText(const glm::vec3& point)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", point.x, point.y, point.z);
    return text;
}

} // namespace

glm::mat4 playerStartMatrix()
{
    return turnedAround(glm::translate(glm::mat4(1.0f), startPosition));
}

glm::mat4 stepAndTurn(const glm::mat4& playerFrame, const glm::vec3& step, float turnDegrees)
{
    return playerFrame * glm::translate(glm::mat4(1.0f), step) *
           glm::rotate(glm::mat4(1.0f), turnDegrees * degreesToRadians, upAxis);
}

std::unique_ptr<Player> Player::create(const ObjectParts& parts)
{
    btRigidBody* body = parts.physics.createPlayerBody();
    auto player = std::make_unique<Player>(parts.model(ModelPlayer), parts.skinnedProgram, parts.skinnedShadowProgram,
                                           body, parts.camera);
    player->world = parts.physics.dynamicsWorld;
    body->setUserPointer(player.get());
    return player;
}

Player::Player(Model& playerModel, GLuint litProgram, GLuint depthProgram, btRigidBody* playerBody,
               Camera* followingCamera)
    : SceneObject(playerModel, litProgram, playerBody, KindPlayer, playerBoundRadius), camera(followingCamera)
{
    shadowProgram = depthProgram;

    modelMatrix = turnedAround(bodyWorldMatrix(body));
    setBodyWorldMatrix(body, modelMatrix);

    lookUpBoneLocations(program, boneLocations);
    lookUpBoneLocations(shadowProgram, shadowBoneLocations);
}

void Player::update(float dt)
{
    uploadBoneTransforms(dt);
    if (jumpRequested)
        jumpWhenOnGround();

    modelMatrix = bodyWorldMatrix(body);
    // frontPoint still comes from the previous frame's matrix.
    if (frontPoint.y < fallLimit)
        modelMatrix = playerStartMatrix();
    const glm::vec3 beforeStep(modelMatrix[3]);
    modelMatrix = stepAndTurn(modelMatrix, moveOffset, turnAngle);
    // In place: the body keeps its velocity.
    setBodyWorldMatrix(body, modelMatrix);
    traceWalk(beforeStep, glm::vec3(modelMatrix[3]));

    modelMatrix = glm::translate(modelMatrix, glm::vec3(0.0f, -modelBelowBody, 0.0f));
    camera->update(modelMatrix);
    collectPickups();
}

// Advances the walking animation (backwards while walking backwards) and
// sends its bone matrices to both skinning programs. Leaves `program` bound.
void Player::uploadBoneTransforms(float dt)
{
    animationTime += animationSpeed * dt;
    model->boneTransform(animationTime, boneTransforms);
    uploadBoneMatrices(shadowProgram, shadowBoneLocations[0], boneTransforms);
    uploadBoneMatrices(program, boneLocations[0], boneTransforms);
}

// A jump adds 8 units per second along the body's up axis, but only while
// the level floor is right below the body.
void Player::jumpWhenOnGround()
{
    preStep();
    if (groundHitFraction < 1.0f)
        body->applyCentralImpulse(upOf(motionStateTransform(body)) * (1.0f / body->getInvMass()) *
                                 jumpSpeed);
}

void Player::preStep()
{
    // Hits on the player's own body are passed over: the probe starts inside it.
    struct PlayerRayCallback : btCollisionWorld::ClosestRayResultCallback {
        PlayerRayCallback(const btVector3& from, const btVector3& to, const btRigidBody* own)
            : ClosestRayResultCallback(from, to), ownBody(own)
        {
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& rayResult,
                                 bool normalInWorldSpace) override
        {
            if (rayResult.m_collisionObject == ownBody)
                return 1.0f;
            return ClosestRayResultCallback::addSingleResult(rayResult, normalInWorldSpace);
        }

        const btRigidBody* ownBody;
    };

    const btTransform transform = motionStateTransform(body);
    const btVector3 down = -upOf(transform);
    const btVector3 from = transform.getOrigin();
    const btVector3 to = from + down * groundProbeLength;
    groundRayFrom = glm::vec3(from.x(), from.y(), from.z());
    groundRayTo = glm::vec3(to.x(), to.y(), to.z());

    // The default filter group is in the floor's mask only: the probe sees
    // the level floor and nothing else.
    PlayerRayCallback callback(from, to, body);
    callback.m_closestHitFraction = 1.0f;
    callback.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
    callback.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    world->rayTest(from, to, callback);
    groundHitFraction = callback.hasHit() ? callback.m_closestHitFraction : 1.0f;
}

void Player::collectPickups()
{
    if (coinPickup) {
        coins += coinValue;
        coinPickup = false;
    }
    if (moneyPickup) {
        coins += moneyPowerUpValue;
        moneyPickup = false;
    }
}

void Player::traceWalk(const glm::vec3& before, const glm::vec3& after)
{
    const bool stepping = moveOffset != glm::vec3(0.0f);
    if (stepping && !walkStart)
        walkStart = before;
    if (!stepping && walkStart) {
        debugTrace("Player walked from " + pointText(*walkStart) + " to " + pointText(after) + ".");
        walkStart.reset();
    }
}

void Player::onCollision(int otherKind, const glm::vec3&)
{
    switch (otherKind) {
    case KindCoin: coinPickup = true; break;
    case KindHealthPowerUp: healthPickup = true; break;
    case KindMoneyPowerUp: moneyPickup = true; break;
    case KindKillPowerUp: killPickup = true; break;
    default: break;
    }
}
