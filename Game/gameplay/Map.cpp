#include "gameplay/Map.hpp"

namespace {

constexpr float levelBoundRadius = 100.0f;

} // namespace

Map::Map(Model* model, GLuint program, int kind)
{
    this->kind = kind;
    boundRadius = levelBoundRadius;
    this->model = model;
    this->program = program;
}

void Map::update(float) {}

void Map::onCollision(int, const glm::vec3&) {}
