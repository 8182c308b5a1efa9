/*
 * Walks the scene's object list and picks enemies by kind, either to find the closest aim point or
 * to ask regular enemies to leave.
 */
#include "gameplay/EnemyQueries.hpp"

#include "scene/SceneObject.hpp"

#include <glm/geometric.hpp>

namespace {

constexpr float enemyReachSquared = 99999.0f; // world units²
const glm::vec4 enemyAimPoint{0.0f, 0.5f, 0.0f, 1.0f}; // in the enemy's model frame

} // namespace

glm::vec3 nearestEnemy(const std::vector<std::unique_ptr<SceneObject>>& objects, const glm::vec3& position)
{
    glm::vec3 nearest = noEnemyInReach;
    // Starting from the reach limit makes it act as the cutoff: distances stay squared to avoid a
    // root, and the strict comparison below leaves out an enemy exactly at the limit.
    float best = enemyReachSquared;
    for (const std::unique_ptr<SceneObject>& object : objects) {
        if (!isEnemyKind(object->kind))
            continue;
        const glm::vec3 aimPoint = glm::vec3(object->modelMatrix * enemyAimPoint);
        const glm::vec3 offset = position - aimPoint;
        const float distanceSquared = glm::dot(offset, offset);
        if (distanceSquared < best) {
            nearest = aimPoint;
            best = distanceSquared;
        }
    }
    return nearest;
}

void killRegularEnemies(const std::vector<std::unique_ptr<SceneObject>>& objects)
{
    for (const std::unique_ptr<SceneObject>& object : objects) {
        if (object->kind == KindEnemy)
            object->setRemove(true);
    }
}
