#include "gameplay/Brain.hpp"

#include "base/Settings.hpp"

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

// NOTE: no damage here: the physics step reports an enemy's contact at up to
// four points, and two enemies arriving in one step look the same as one.
void Brain::onCollision(int otherKind, const glm::vec3& contactPoint)
{
    if (otherKind != KindEnemy && otherKind != KindBoss)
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
