#pragma once

#include "scene/ObjectParts.hpp"
#include "scene/SceneObject.hpp"

#include <memory>

// The brain the player defends. Every enemy that reaches it costs it health:
// 1 for a regular enemy, 5 for a boss. The scene charges each enemy once, when
// it removes an enemy that left by reaching the brain; the contact itself only
// shows the hit effect.
class Brain : public SceneObject {
public:
    Brain(Model& brainModel, GLuint brainProgram, btRigidBody* brainBody);

    // The brain in the middle of the level.
    static std::unique_ptr<Brain> create(const ObjectParts& parts);

    void update(float dt) override;
    void onCollision(int otherKind, const glm::vec3& contactPoint) override;
    // An enemy of the given kind (regular or boss) has reached the brain.
    void enemyArrived(int enemyKind);

    int health = 20; // the match is lost at 0 or below; not clamped
};
