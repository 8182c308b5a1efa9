/*
 * Measures the signed turn, in degrees, from one direction to another.
 */
#include "gameplay/Angles.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

float facingTurn(glm::vec2 facing, glm::vec2 towardsGoal)
{
    if (glm::length(towardsGoal) == 0.0f || glm::length(facing) == 0.0f)
        return 0.0f;
    const glm::vec2 d = glm::normalize(towardsGoal);
    const glm::vec2 f = glm::normalize(facing);
    // Rounding can push the dot past 1, where acos yields NaN.
    const float angle = std::acos(std::clamp(glm::dot(f, d), -1.0f, 1.0f)) * radiansToDegrees;
    // From (0, 1), a goal at (1, 0) gives +90, at (-1, 0) gives -90.
    return f.y * d.x - f.x * d.y < 0.0f ? -angle : angle;
}
