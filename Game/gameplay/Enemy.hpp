#pragma once

#include "base/EnemyTypes.hpp"
#include "scene/ObjectParts.hpp"
#include "scene/SceneObject.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

// The waypoints from spawn point `route` (0 to 3) to the brain; the enemy is
// placed at the first one. Any other route number gives an empty list.
std::vector<glm::vec3> routeWaypoints(int route);

// Where an enemy is on its route and how fast it walks.
class EnemyPath {
public:
    // NOTE: a spawn point outside 0 to 3 has no route of its own; the enemy
    // then walks route 0, so it always has a first waypoint to appear at and
    // never reads a waypoint that does not exist.
    explicit EnemyPath(int spawnPoint);

    int waypointIndex = 0;   // the waypoint last reached; the enemy heads for the next
    float speed = 3.0f;      // world units per second
    float slowTimer = 0.0f;  // seconds of slow-down left
    int route = 0;           // the route walked, 0 to 3
    std::vector<glm::vec3> waypoints;
};

// An enemy walking its route to the brain. Books take a health point each,
// slow traps halve its speed, and the brain removes it.
class Enemy : public SceneObject {
public:
    // The enemy type gives the drawing offset and the gait.
    Enemy(Model& model, GLuint program, btRigidBody* body, int spawnPoint, int health, const EnemyType& type);

    // An enemy of the type on a body of the type's size, at the first
    // waypoint of the spawn point's route.
    static std::unique_ptr<Enemy> spawn(const ObjectParts& parts, const EnemyType& type, int spawnPoint, int health);

    void update(float dt) override;
    void onCollision(int otherKind, const glm::vec3& contactPoint) override;
    // The kill power-up's request: only an enemy below 20 health leaves, and
    // it leaves killed; bosses stay.
    void setRemove(bool remove) override;

    // One frame of walking: the turn towards the next waypoint and the step
    // along the new facing, as a matrix applied on the right of the enemy's
    // model matrix M. Within √0.5 of the waypoint the enemy switches to the
    // following one and stands still (identity). A bobbing enemy also rises
    // by 3 × sin(dt) along its up axis.
    static glm::mat4 steer(EnemyPath& path, float dt, const glm::mat4& M, bool bobbing);

    float hitTime = 0.0f;    // GLFW clock seconds of the last hit; 0 while not flashing
    bool bookHit = false;    // a book touched the enemy since the last update
    int health = 0;          // one book hit takes one point
    float modelOffset = 0.0f;
    bool bobbing = false;    // rises by 3 × sin(dt) along its up axis as it walks
    EnemyPath path;
};
