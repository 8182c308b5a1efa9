#pragma once

#include <glm/vec3.hpp>

// The key-bound settings and the per-frame values of the input step, which
// every room of the game reads. The input step (app/Input.cpp) defines them,
// gives them their start values and changes them once a frame; a few carry
// requests from one part of the frame to another (placeRequested,
// effectRequested).

// What selectedTrap holds: the books in slot 0, or in slot n the trap type of
// row n − 1 of the trap table, which the right button places.
constexpr int SlotBooks = 0;

// What effectKind holds: the hit that asks for a particle effect.
enum HitEffect : int {
    HitBookOnEnemy = 0,  // a book hit an enemy
    HitEnemyOnBrain = 1, // an enemy reached the brain
};

// ---------------------------------------------------------------------------
// Settings: keep their state across frames and change only by a key press.
// ---------------------------------------------------------------------------
extern float walkSpeed;      // world units per second; 8.0 while Shift is held
extern bool jumpArmed;       // a jump may start at the next Space press
extern int selectedTrap;     // slot: key 1 the books, each trap type its own key
extern bool soundMuted;      // M
extern bool cheatMode;       // G
extern bool helpShown;       // F1; pauses the match
extern bool showFrames;      // F2
extern bool wireframe;       // F3
extern int textureQuality;   // F4: 0 nearest, 1 linear
extern int mipmapMode;       // F5: 0 off, 1 nearest, 2 linear
extern bool frustumCulling;  // F8
extern bool transparency;    // F9
extern float gammaSetting;   // F10 up, F11 down; lit programs use 1 / gamma
extern bool physicsDebug;    // F12
extern bool placeRequested;  // right click with a trap selected; cleared by the wave manager
extern float cameraPitch;    // degrees, accumulated mouse pitch; clamped by the camera

// ---------------------------------------------------------------------------
// Per-frame values: reset at the start of every processInput.
// ---------------------------------------------------------------------------
extern float frameTime;      // seconds since the previous processInput
extern float turnAngle;      // degrees of horizontal mouse turn this frame
extern glm::vec3 moveOffset; // movement in the player's own frame: x sideways, z forward
extern float animationSpeed; // rate of the player's walk animation this frame
extern bool jumpRequested;
extern bool throwRequested;
extern bool effectRequested;   // set during the scene update by a hit
extern int effectKind;         // HitEffect: which hit asks for a particle effect
extern glm::vec3 effectPosition;
extern int triangleCount;      // raised by every model draw this frame

// ---------------------------------------------------------------------------
// Frame-rate counting.
// ---------------------------------------------------------------------------
extern double fpsTimer;      // seconds; start of the current frame-rate interval
extern int frameCounter;     // frames since fpsTimer
extern int framesPerSecond;  // 0 until the first interval ends
