/*
 * Chooses, creates and spins the item left by a killed enemy. Item::drop rolls a number,
 * dropForRoll turns it into a model and kind, and the item then turns in update until onCollision
 * marks it for removal. The body's user pointer needs a finished item, so drop sets it last.
 */
#include "gameplay/Item.hpp"

#include "base/DebugTrace.hpp"
#include "base/ModelKey.hpp"
#include "base/Random.hpp"
#include "base/Settings.hpp"
#include "gameplay/Angles.hpp"
#include "physics/PhysicsWorld.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <string>

namespace {

constexpr float itemBoundRadius = 1.0f;
const glm::vec3 itemBoundOffset(0.0f, 2.5f, 0.0f);
constexpr float spinSpeed = 25.0f; // degrees per second about the item's up axis
const glm::vec3 upAxis(0.0f, 1.0f, 0.0f);

} // namespace

ItemDrop dropForRoll(int roll, bool cheatOn)
{
    const int healthFrom = cheatOn ? 1 : 91;
    const int moneyFrom = cheatOn ? 31 : 95;
    const int killFrom = cheatOn ? 61 : 100;
    // The thresholds are tested from the highest down, so the first match wins: a roll of 95 is
    // money without cheat mode, but with it 95 >= 61 gives a kill power-up.
    if (roll >= killFrom)
        return {ModelKillPowerUp, KindKillPowerUp};
    if (roll >= moneyFrom)
        return {ModelMoneyPowerUp, KindMoneyPowerUp};
    if (roll >= healthFrom)
        return {ModelHealthPowerUp, KindHealthPowerUp};
    return {ModelCoin, KindCoin};
}

Item::Item(Model& itemModel, GLuint itemProgram, btRigidBody* itemBody, int itemKind)
    : SceneObject(itemModel, itemProgram, itemBody, itemKind, itemBoundRadius, itemBoundOffset)
{
    modelMatrix = bodyWorldMatrix(body);
}

std::unique_ptr<Item> Item::drop(const ObjectParts& parts, glm::mat4 enemyMatrix)
{
    const int roll = timeSeededRandom() % 100 + 1;
    btRigidBody* body = parts.physics.createItemBody(enemyMatrix);
    const ItemDrop chosen = dropForRoll(roll, cheatMode);
    auto item = std::make_unique<Item>(parts.model(chosen.modelKey), parts.litProgram, body, chosen.kind);
    debugTrace("Rolled: " + std::to_string(roll));
    body->setUserPointer(item.get());
    return item;
}

void Item::update(float dt)
{
    // Only the drawn matrix turns; the body is not written back.
    modelMatrix = glm::rotate(modelMatrix, spinSpeed * dt * degreesToRadians, upAxis);
}

// Only the player can touch an item: the touch is the pick-up.
void Item::onCollision(int, const glm::vec3&)
{
    removeFlag = true;
}
