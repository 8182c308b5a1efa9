#pragma once

#include "scene/SceneObject.hpp"

// A book in flight, thrown by the player or fired by a damage trap. It follows
// its body and leaves the world on its first contact or when it has fallen out
// of the level.
class Book : public SceneObject {
public:
    Book(Model& bookModel, GLuint bookProgram, btRigidBody* bookBody);

    void update(float dt) override;
    void onCollision(int otherKind, const glm::vec3& contactPoint) override;
};
