#include "gameplay/Book.hpp"

#include "base/ModelKey.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Camera.hpp"

namespace {

constexpr float bookBoundRadius = 0.2f;
constexpr float fallenOutOfLevel = -30.0f; // y below which a book is gone
constexpr int translationColumn = 3;

// The player's book leaves in front of the player along the line of sight,
// rising slightly: its velocity is (start − reference) × 15.
const glm::vec3 throwStartLift{0.0f, 0.5f, 0.0f};
const glm::vec3 throwReferenceLift{0.0f, 0.7f, 0.0f};
constexpr float throwSpeed = 15.0f;

} // namespace

Book::Book(Model& bookModel, GLuint bookProgram, btRigidBody* bookBody)
    : SceneObject(bookModel, bookProgram, bookBody, KindBook, bookBoundRadius)
{
}

std::unique_ptr<Book> Book::throwFromPlayer(const ObjectParts& parts)
{
    return launch(parts, frontPoint + throwStartLift, backPoint + throwReferenceLift, throwSpeed);
}

std::unique_ptr<Book> Book::launch(const ObjectParts& parts, const glm::vec3& start, const glm::vec3& reference,
                                   float speed)
{
    btRigidBody* body = parts.physics.createBookBody(start, reference, speed);
    auto book = std::make_unique<Book>(parts.model(ModelBook), parts.litProgram, body);
    body->setUserPointer(book.get());
    return book;
}

void Book::update(float)
{
    modelMatrix = bodyWorldMatrix(body);
    if (modelMatrix[translationColumn].y < fallenOutOfLevel)
        removeFlag = true;
}

// Whatever it hit (an enemy, the floor or a wall), the book is spent.
void Book::onCollision(int, const glm::vec3&)
{
    removeFlag = true;
}
