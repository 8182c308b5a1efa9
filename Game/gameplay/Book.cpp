#include "gameplay/Book.hpp"

#include "physics/PhysicsWorld.hpp"

namespace {

constexpr float bookBoundRadius = 0.2f;
constexpr float fallenOutOfLevel = -30.0f; // y below which a book is gone
constexpr int translationColumn = 3;

} // namespace

Book::Book(Model& bookModel, GLuint bookProgram, btRigidBody* bookBody)
    : SceneObject(bookModel, bookProgram, bookBody, KindBook, bookBoundRadius)
{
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
