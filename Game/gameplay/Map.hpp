#pragma once

#include "scene/SceneObject.hpp"

// One piece of level geometry, the floor (kind 0) or the walls (kind 11). It
// only gets drawn; its static body is reached through the body's user pointer
// and is not kept here.
class Map : public SceneObject {
public:
    Map(Model& levelModel, GLuint levelProgram, int levelKind);

    void update(float dt) override;
    void onCollision(int otherKind, const glm::vec3& contactPoint) override;
};
