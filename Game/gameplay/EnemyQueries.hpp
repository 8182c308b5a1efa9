#pragma once

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

class SceneObject;

// The aim point of an enemy out of reach of every query: no enemy is there.
const glm::vec3 noEnemyInReach{0.0f, -99.0f, 0.0f};

// The aim point (0.5 above the origin of its model) of the enemy, regular or
// boss, nearest to `position`; noEnemyInReach when none is closer than about
// 316 units (a squared distance of 99999). Ties keep the earlier object.
glm::vec3 nearestEnemy(const std::vector<std::unique_ptr<SceneObject>>& objects, const glm::vec3& position);

// The kill power-up: every regular enemy is asked to leave (it leaves killed);
// bosses are not asked.
void killRegularEnemies(const std::vector<std::unique_ptr<SceneObject>>& objects);
