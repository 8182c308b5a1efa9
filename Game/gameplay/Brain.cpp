#include "gameplay/Brain.hpp"

#include "base/ModelKey.hpp"
#include "base/Settings.hpp"
#include "physics/PhysicsWorld.hpp"

namespace {

constexpr float brainBoundRadius = 3.5f;
const glm::vec3 brainBoundOffset(-1.0f, -1.0f, -1.0f);
constexpr int enemyDamage = 1;
constexpr int bossDamage = 5;

} // namespace

Brain::Brain(Model& brainModel, GLuint brainProgram, btRigidBody* brainBody)
    : SceneObject(brainModel, brainProgram, brainBody, KindBrain, brainBoundRadius, brainBoundOffset)
{
}

std::unique_ptr<Brain> Brain::create(const ObjectParts& parts)
{
    btRigidBody* body = parts.physics.createBrainBody();
    auto brain = std::make_unique<Brain>(parts.model(ModelBrain), parts.litProgram, body);
    body->setUserPointer(brain.get());
    return brain;
}

// NOTE: no damage here: the physics step reports an enemy's contact at up to
// four points, and two enemies arriving in one step look the same as one.
void Brain::onCollision(int otherKind, const glm::vec3& contactPoint)
{
    if (!isEnemyKind(otherKind))
        return;
    effectKind = HitEnemyOnBrain;
    effectPosition = contactPoint;
    effectRequested = true;
}

void Brain::update(float)
{
}

void Brain::enemyArrived(int enemyKind)
{
    health -= enemyKind == KindBoss ? bossDamage : enemyDamage;
}
