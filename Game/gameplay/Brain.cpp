#include "gameplay/Brain.hpp"

#include "app/Input.hpp"

namespace {

constexpr float brainBoundRadius = 3.5f;
const glm::vec3 brainBoundOffset(-1.0f, -1.0f, -1.0f);
constexpr int enemyDamage = 1;
constexpr int bossDamage = 5;
constexpr int brainHitEffect = 1; // effectKind of an enemy reaching the brain

} // namespace

Brain::Brain(Model* model, GLuint program, btRigidBody* body)
{
    kind = KindBrain;
    boundRadius = brainBoundRadius;
    boundOffset = brainBoundOffset;
    this->model = model;
    this->program = program;
    this->body = body;
}

Brain::~Brain()
{
    model = nullptr;
    body = nullptr;
    world = nullptr;
}

// NOTE: a flag, not a counter: the physics step reports an enemy's contact at
// several points, and the enemy leaves on that same contact.
void Brain::onCollision(int otherKind, const glm::vec3& contactPoint)
{
    if (otherKind == KindEnemy)
        hitByEnemy = true;
    else if (otherKind == KindBoss)
        hitByBoss = true;
    else
        return;
    effectKind = brainHitEffect;
    effectPosition = contactPoint;
    effectRequested = true;
}

void Brain::update(float)
{
    if (hitByEnemy) {
        health -= enemyDamage;
        hitByEnemy = false;
    }
    if (hitByBoss) {
        health -= bossDamage;
        hitByBoss = false;
    }
}
