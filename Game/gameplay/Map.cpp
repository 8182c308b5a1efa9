#include "gameplay/Map.hpp"

namespace {

constexpr float levelBoundRadius = 100.0f;

} // namespace

Map::Map(Model& levelModel, GLuint levelProgram, int levelKind)
    : SceneObject(levelModel, levelProgram, nullptr, levelKind, levelBoundRadius)
{
}

void Map::update(float) {}

void Map::onCollision(int, const glm::vec3&) {}
