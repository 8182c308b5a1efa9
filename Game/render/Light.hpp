#pragma once

#include <glm/vec3.hpp>

// The world's one light. It never moves: the shadow map looks from here and
// every lit draw sends the same position to its program.
inline const glm::vec3 lightPosition(-256.0f, 80.0f, -89.0f);
