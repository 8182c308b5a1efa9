#include "gameplay/Trap.hpp"

#include "base/Settings.hpp"
#include "base/TrapTypes.hpp"
#include "gameplay/Angles.hpp"
#include "gameplay/Book.hpp"
#include "gameplay/EnemyQueries.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Camera.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr float trapBoundRadius = 1.5f;
const glm::vec3 trapBoundOffset(0.0f, 1.0f, 0.0f);

constexpr float blockedDelay = 0.1f;  // seconds a preview stays blocked after a touch
constexpr float coolingTime = 1.0f;   // seconds between two reactions to enemies
constexpr float noTargetY = -20.0f;   // target y while the scene has set no target
constexpr float placingReachSquared = 40.0f; // world units², measured on the floor plane
const glm::vec3 aimBelowTarget(0.0f, 5.0f, 0.0f); // the aim ray ends this far below the camera target
const glm::vec3 upAxis(0.0f, 1.0f, 0.0f);

const glm::vec3 noSpot(0.0f, trapNoSpotY, 0.0f);

// Where firing traps fire from and aim at, above their own and the target's
// positions; the negative speed sends the book towards the reference point.
const glm::vec3 muzzleLift{0.0f, 1.5f, 0.0f};
const glm::vec3 aimLift{0.0f, 0.5f, 0.0f};
constexpr float firedBookSpeed = -5.0f;

btVector3 toBullet(const glm::vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

glm::vec3 toGlm(const btVector3& v)
{
    return glm::vec3(v.x(), v.y(), v.z());
}

glm::vec2 acrossFloor(const glm::vec3& v)
{
    return glm::vec2(v.x, v.z);
}

} // namespace

bool withinPlacingReach(const glm::vec3& spot, const glm::vec3& front)
{
    const glm::vec2 offset = acrossFloor(spot) - acrossFloor(front);
    return glm::dot(offset, offset) <= placingReachSquared;
}

Trap::Trap(Model& trapModel, Model* trapAreaModel, GLuint placedTrapProgram, GLuint previewProgram,
           btRigidBody* trapBody, int type)
    : SceneObject(trapModel, previewProgram, trapBody, KindTrapPreview, trapBoundRadius, trapBoundOffset),
      placedProgram(placedTrapProgram)
{
    areaModel = trapAreaModel;
    trapType = type;
    inColor = trapPlaceableColour;
}

void Trap::update(float dt)
{
    if (cooling) {
        coolTimer -= dt;
        if (coolTimer < 0.0f) {
            coolTimer = coolingTime;
            cooling = false;
        }
    }
    if (!placed) {
        if (!placeable) {
            placeDelay -= frameTime;
            if (placeDelay < 0.0f) {
                placeable = true;
                inColor = trapPlaceableColour;
            }
        }
        followAim();
    }
    faceAimPoint();
}

// NOTE: only the floor answers a ray with the default filter group, so the
// aim passes through walls, the brain, enemies and items.
void Trap::followAim()
{
    const btVector3 from = toBullet(cameraEye);
    const btVector3 to = toBullet(cameraTarget - aimBelowTarget);
    btCollisionWorld::ClosestRayResultCallback aimRay(from, to);
    aimRay.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
    aimRay.m_collisionFilterMask = btBroadphaseProxy::AllFilter;
    world->rayTest(from, to, aimRay);

    position = noSpot;
    if (aimRay.hasHit()) {
        position = toGlm(aimRay.m_hitPointWorld);
        position.y += trapFloorClearance;
        if (!withinPlacingReach(position, frontPoint))
            position = noSpot;
    }
    modelMatrix = glm::translate(glm::mat4(1.0f), position);
    setBodyWorldMatrix(body, modelMatrix);
    modelMatrix = glm::translate(modelMatrix, glm::vec3(0.0f, -trapFloorClearance, 0.0f));
}

// Previews and slow traps face the player's front point; a placed damage trap
// faces the target the scene gives it.
void Trap::faceAimPoint()
{
    const glm::vec2 aim = target.y != noTargetY ? acrossFloor(target) : acrossFloor(frontPoint);
    const glm::vec2 trapPosition = acrossFloor(glm::vec3(modelMatrix[3]));
    const glm::vec2 facing = acrossFloor(glm::vec3(modelMatrix[2]));
    // NOTE: with the aim right on the trap there is no direction to turn to;
    // the trap keeps its last facing.
    const float turn = facingTurn(facing, aim - trapPosition);
    modelMatrix = glm::rotate(modelMatrix, turn * degreesToRadians, upAxis);
}

// A placed trap, the walls or the brain in the way: the preview turns red and
// stays unplaceable until blockedDelay after the last touch.
void Trap::blockPlacing()
{
    placeable = false;
    inColor = trapBlockedColour;
    placeDelay = blockedDelay;
}

void Trap::onCollision(int otherKind, const glm::vec3&)
{
    if (findTrapType(otherKind) != nullptr) {
        blockPlacing();
        return;
    }
    switch (otherKind) {
    case KindWalls:
    case KindBrain:
        blockPlacing();
        break;
    case KindEnemy:
    case KindBoss:
        if (!cooling) {
            fireRequested = true;
            cooling = true;
        }
        break;
    default:
        break;
    }
}

bool Trap::place()
{
    if (position.y == trapNoSpotY || !placeable)
        return false;
    std::swap(program, placedProgram);
    kind = trapType;
    placed = true;
    areaModel = nullptr;
    return true;
}

std::unique_ptr<Trap> Trap::makePreview(const ObjectParts& parts, const TrapType& type)
{
    btRigidBody* body = parts.physics.createTrapBody();
    auto preview = std::make_unique<Trap>(parts.model(type.modelKey), parts.areaSphere, parts.litProgram,
                                          parts.previewProgram, body, type.kind);
    preview->world = parts.physics.dynamicsWorld;
    body->setUserPointer(preview.get());
    return preview;
}

std::unique_ptr<Book> Trap::aimAndFire(const std::vector<std::unique_ptr<SceneObject>>& objects,
                                       const ObjectParts& parts)
{
    target = nearestEnemy(objects, position);
    if (!fireRequested)
        return nullptr;
    fireRequested = false;
    return Book::launch(parts, position + muzzleLift, target + aimLift, firedBookSpeed);
}
