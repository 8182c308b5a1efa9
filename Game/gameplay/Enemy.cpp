#include "gameplay/Enemy.hpp"

#include "base/Settings.hpp"
#include "base/TrapTypes.hpp"
#include "gameplay/Angles.hpp"
#include "physics/PhysicsWorld.hpp"

#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace {

constexpr int regularEnemyMaxHealth = 20; // more health than this makes a boss
constexpr float enemyBoundRadius = 2.0f;
constexpr float bossBoundRadius = 4.5f;
constexpr float hitFlashTime = 0.2f;    // seconds of red tint after a book hit
constexpr float normalSpeed = 3.0f;     // world units per second
constexpr float slowedSpeed = 1.5f;     // inside a slow trap's area
constexpr float slowTime = 0.1f;        // seconds a slow trap's touch lasts
constexpr float arrivalDistanceSquared = 0.5f;
constexpr float bobbingHeight = 3.0f;   // lift per frame is this × sin(dt)

const glm::vec3 hitTint(1.0f, 0.0f, 0.0f);
const glm::vec3 noTint(0.0f);
const glm::vec3 upAxis(0.0f, 1.0f, 0.0f);

bool isKnownRoute(int route)
{
    return route >= 0 && route <= 3;
}

int enemyKindFor(int health)
{
    return health <= regularEnemyMaxHealth ? KindEnemy : KindBoss;
}

float boundRadiusFor(int health)
{
    return enemyKindFor(health) == KindBoss ? bossBoundRadius : enemyBoundRadius;
}

} // namespace

std::vector<glm::vec3> routeWaypoints(int route)
{
    switch (route) {
    case 0:
        return {{0.0f, -7.82f, -77.45f}, {0.0f, -3.78f, -23.0f}, {17.04f, -3.78f, -23.0f},
                {17.04f, 0.13f, 1.1f}, {0.0f, 2.0f, 1.1f}};
    case 1:
        return {{-22.4f, -3.0f, -77.45f}, {-17.04f, -5.0f, -77.45f}, {-17.04f, 0.0f, 0.0f},
                {0.0f, 0.0f, 0.0f}};
    case 2:
        return {{22.4f, -3.0f, -77.45f}, {17.04f, -5.0f, -77.45f}, {17.04f, 0.0f, 0.0f},
                {0.0f, 0.0f, 0.0f}};
    case 3:
        return {{0.0f, -7.82f, -77.45f}, {0.0f, -3.78f, -23.0f}, {-17.04f, -3.78f, -23.0f},
                {-17.04f, 0.13f, 1.1f}, {0.0f, 2.0f, 1.1f}};
    default:
        return {};
    }
}

EnemyPath::EnemyPath(int spawnPoint)
    : route(isKnownRoute(spawnPoint) ? spawnPoint : 0), waypoints(routeWaypoints(route))
{
}

std::unique_ptr<Enemy> Enemy::spawn(const ObjectParts& parts, const EnemyType& type, int spawnPoint, int health)
{
    btRigidBody* body = parts.physics.createEnemyBody(type.halfExtents.x, type.halfExtents.y, type.halfExtents.z);
    auto enemy = std::make_unique<Enemy>(parts.model(type.modelKey), parts.litProgram, body, spawnPoint, health, type);
    body->setUserPointer(enemy.get());
    return enemy;
}

Enemy::Enemy(Model& enemyModel, GLuint litProgram, btRigidBody* enemyBody, int spawnPoint,
             int startHealth, const EnemyType& type)
    : SceneObject(enemyModel, litProgram, enemyBody, enemyKindFor(startHealth), boundRadiusFor(startHealth)),
      health(startHealth), modelOffset(type.modelOffset), bobbing(type.bobbing), path(spawnPoint)
{
    modelMatrix = glm::translate(glm::mat4(1.0f), path.waypoints.front());
    // The body was created at (0, 1, 0); it jumps to the route's first point.
    setBodyWorldMatrix(body, modelMatrix);
}

void Enemy::update(float dt)
{
    if (hitTime > 0.0f && glfwGetTime() - hitTime >= hitFlashTime) {
        color = noTint;
        hitTime = 0.0f;
    }

    // NOTE: death is checked before this frame's hit is taken, so an enemy
    // whose health reaches 0 below walks one more frame.
    if (health <= 0) {
        killed = true;
        removeFlag = true;
    }

    modelMatrix = bodyWorldMatrix(body);
    modelMatrix = modelMatrix * steer(path, dt, modelMatrix, bobbing);
    setBodyWorldMatrix(body, modelMatrix);
    modelMatrix = glm::translate(modelMatrix, glm::vec3(0.0f, -modelOffset, 0.0f));

    if (bookHit) {
        health -= 1;
        hitTime = float(glfwGetTime());
        color = hitTint;
        if (cheatMode)
            health = 0;
        bookHit = false;
    }
}

void Enemy::onCollision(int otherKind, const glm::vec3& contactPoint)
{
    switch (otherKind) {
    case KindBook:
        bookHit = true;
        effectPosition = contactPoint;
        effectRequested = true;
        effectKind = HitBookOnEnemy;
        break;
    case KindBrain:
        // Reaching the brain is not a kill: no drop.
        removeFlag = true;
        break;
    default:
        if (const TrapType* trap = findTrapType(otherKind); trap != nullptr && trap->effect == TrapEffect::SlowEnemies) {
            path.slowTimer = slowTime;
            path.speed = slowedSpeed;
        }
        break;
    }
}

void Enemy::setRemove(bool remove)
{
    if (health < regularEnemyMaxHealth) {
        killed = true;
        removeFlag = remove;
    } else {
        removeFlag = false;
    }
}

glm::mat4 Enemy::steer(EnemyPath& path, float dt, const glm::mat4& M, bool bobbing)
{
    assert(!path.waypoints.empty() && "an enemy path always has its route's waypoints");

    if (path.slowTimer > 0.0f)
        path.slowTimer -= dt;
    if (path.slowTimer <= 0.0f)
        path.speed = normalSpeed;

    const int lastIndex = int(path.waypoints.size()) - 1;
    const bool hasNext = path.waypointIndex + 1 <= lastIndex;
    const glm::vec3& target = path.waypoints[hasNext ? path.waypointIndex + 1 : path.waypointIndex];

    const glm::vec2 position(M[3].x, M[3].z);
    const glm::vec2 facing(M[2].x, M[2].z);
    const glm::vec2 toTarget = glm::vec2(target.x, target.z) - position;

    if (glm::dot(toTarget, toTarget) > arrivalDistanceSquared) {
        const float angle = facingTurn(facing, toTarget);
        // NOTE: the lift follows the physics' time, not the frame's: gravity
        // pulls for one physics step a frame at most, so on a slow machine a
        // lift over the whole frame time would carry the ball off into the sky.
        const float lift = bobbing ? bobbingHeight * std::sin(std::min(dt, physicsStep)) : 0.0f;
        const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), angle * degreesToRadians, upAxis);
        return glm::translate(turn, glm::vec3(0.0f, lift, path.speed * dt));
    }

    if (hasNext)
        path.waypointIndex += 1;
    return glm::mat4(1.0f);
}
