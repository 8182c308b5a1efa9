#pragma once

#include "scene/ObjectParts.hpp"
#include "scene/SceneObject.hpp"

#include <glm/mat4x4.hpp>

#include <memory>

// The item a killed enemy drops.
struct ItemDrop {
    int modelKey;
    int kind;
};

// The drop table for a roll from 1 to 100. Without cheat mode: coin 90 %,
// health 4 %, money 5 %, kill 1 %; with cheat mode no coin, and health 30 %,
// money 30 %, kill 40 %.
ItemDrop dropForRoll(int roll, bool cheatOn);

// A coin or power-up dropped by a killed enemy. It spins where it lies until
// the player, the only body that can touch it, picks it up.
class Item : public SceneObject {
public:
    // kind: 6 coin, 8 health, 9 money, 10 kill.
    Item(Model& itemModel, GLuint itemProgram, btRigidBody* itemBody, int itemKind);

    // The item a killed enemy drops where it stood (its model matrix),
    // chosen by a time-seeded roll.
    static std::unique_ptr<Item> drop(const ObjectParts& parts, glm::mat4 enemyMatrix);

    void update(float dt) override;
    void onCollision(int otherKind, const glm::vec3& contactPoint) override;
};
