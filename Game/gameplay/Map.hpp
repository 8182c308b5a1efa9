#pragma once

#include "scene/ObjectParts.hpp"
#include "scene/SceneObject.hpp"

#include <memory>
#include <vector>

// One piece of level geometry, the floor (kind 0) or the walls (kind 11). It
// only gets drawn; its static body is reached through the body's user pointer
// and is not kept here.
class Map : public SceneObject {
public:
    Map(Model& levelModel, GLuint levelProgram, int levelKind);

    // The floor, then the walls, each on its static body.
    static std::vector<std::unique_ptr<Map>> createLevel(const ObjectParts& parts);

    void update(float dt) override;
    void onCollision(int otherKind, const glm::vec3& contactPoint) override;
};
