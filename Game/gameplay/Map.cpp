#include "gameplay/Map.hpp"

#include "base/ModelKey.hpp"
#include "physics/PhysicsWorld.hpp"

namespace {

constexpr float levelBoundRadius = 100.0f;

} // namespace

Map::Map(Model& levelModel, GLuint levelProgram, int levelKind)
    : SceneObject(levelModel, levelProgram, nullptr, levelKind, levelBoundRadius)
{
}

// NOTE: the level objects do not keep their bodies; the bodies reach them
// through their user pointers alone.
std::vector<std::unique_ptr<Map>> Map::createLevel(const ObjectParts& parts)
{
    std::vector<std::unique_ptr<Map>> level;
    level.push_back(std::make_unique<Map>(parts.model(ModelFloor), parts.litProgram, KindFloor));
    parts.physics.createFloorBody()->setUserPointer(level.back().get());
    level.push_back(std::make_unique<Map>(parts.model(ModelWalls), parts.litProgram, KindWalls));
    parts.physics.createWallsBody()->setUserPointer(level.back().get());
    return level;
}

void Map::update(float) {}

void Map::onCollision(int, const glm::vec3&) {}
