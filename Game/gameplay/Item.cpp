#include "gameplay/Item.hpp"

#include "gameplay/Angles.hpp"
#include "physics/PhysicsWorld.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace {

constexpr float itemBoundRadius = 1.0f;
const glm::vec3 itemBoundOffset(0.0f, 2.5f, 0.0f);
constexpr float spinSpeed = 25.0f; // degrees per second about the item's up axis
const glm::vec3 upAxis(0.0f, 1.0f, 0.0f);

} // namespace

Item::Item(Model& itemModel, GLuint itemProgram, btRigidBody* itemBody, int itemKind)
    : SceneObject(itemModel, itemProgram, itemBody, itemKind, itemBoundRadius, itemBoundOffset)
{
    modelMatrix = bodyWorldMatrix(body);
}

void Item::update(float dt)
{
    modelMatrix = glm::rotate(modelMatrix, spinSpeed * dt * degreesToRadians, upAxis);
}

// Only the player can touch an item: the touch is the pick-up.
void Item::onCollision(int, const glm::vec3&)
{
    removeFlag = true;
}
