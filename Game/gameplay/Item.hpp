#pragma once

#include "scene/SceneObject.hpp"

// A coin or power-up dropped by a killed enemy. It spins where it lies until
// the player, the only body that can touch it, picks it up.
class Item : public SceneObject {
public:
    // kind: 6 coin, 8 health, 9 money, 10 kill.
    Item(Model& itemModel, GLuint itemProgram, btRigidBody* itemBody, int itemKind);

    void update(float dt) override;
    void onCollision(int otherKind, const glm::vec3& contactPoint) override;
};
