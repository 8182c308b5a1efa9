#pragma once

// Angles are given in degrees at every call site; GLM and the C library take
// radians. These are the game's two conversion factors.
constexpr float degreesToRadians = 0.017453292f;
constexpr float radiansToDegrees = 57.29578f;
