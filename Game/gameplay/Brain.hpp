#pragma once

#include "scene/SceneObject.hpp"

// The brain the player defends. Every enemy that reaches it costs it health:
// 1 for a regular enemy, 5 for a boss, taken once per update however many
// contact points the physics step reported.
class Brain : public SceneObject {
public:
    Brain(Model* model, GLuint program, btRigidBody* body);
    ~Brain() override;

    void update(float dt) override;
    void onCollision(int otherKind, const glm::vec3& contactPoint) override;

    int health = 20;         // the match is lost at 0 or below; not clamped
    bool hitByEnemy = false; // a regular enemy touched it since the last update
    bool hitByBoss = false;  // a boss touched it since the last update
};
