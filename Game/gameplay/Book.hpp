#pragma once

#include "scene/ObjectParts.hpp"
#include "scene/SceneObject.hpp"

#include <memory>

// A book in flight, thrown by the player or fired by a damage trap. It follows
// its body and leaves the world on its first contact or when it has fallen out
// of the level.
class Book : public SceneObject {
public:
    Book(Model& bookModel, GLuint bookProgram, btRigidBody* bookBody);

    // The player's throw: from in front of the player along the line of
    // sight, rising slightly.
    static std::unique_ptr<Book> throwFromPlayer(const ObjectParts& parts);
    // A book that starts at `start` with the velocity (start − reference) ×
    // speed: a positive speed flies away from the reference, a negative one
    // towards it.
    static std::unique_ptr<Book> launch(const ObjectParts& parts, const glm::vec3& start, const glm::vec3& reference,
                                        float speed);

    void update(float dt) override;
    void onCollision(int otherKind, const glm::vec3& contactPoint) override;
};
