#pragma once

#include <glm/vec2.hpp>

// Angles are given in degrees at every call site; GLM and the C library take
// radians. These are the game's two conversion factors.
constexpr float degreesToRadians = 0.017453292f;
constexpr float radiansToDegrees = 57.29578f;

// Signed turn, in degrees, that brings a facing direction onto a direction
// towards a goal, both seen from above as (x, z). Positive turns towards +x
// from +z. Zero when either direction has no length: the facing is kept.
float facingTurn(glm::vec2 facing, glm::vec2 towardsGoal);
