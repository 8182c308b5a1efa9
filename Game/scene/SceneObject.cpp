/*
 * Answers what the drawing passes ask about an object from its two type fields: kind decides the
 * shadow bias and the depth program, trapType the size of the area sphere.
 */
#include "scene/SceneObject.hpp"

#include "base/TrapTypes.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace {

constexpr float itemShadowBias = 0.005f;
constexpr float areaHeightScale = 2.0f;

} // namespace

float shadowBias(int kind)
{
    if (const TrapType* trap = findTrapType(kind))
        return trap->shadowBias;
    switch (kind) {
    case KindCoin:
    case KindHealthPowerUp:
    case KindMoneyPowerUp:
    case KindKillPowerUp:
        return itemShadowBias;
    default:
        return 0.0f;
    }
}

glm::mat4 areaSphereMatrix(const glm::mat4& modelMatrix, int trapType)
{
    const float across = trapTypeOf(trapType).areaRadius;
    // Scales in the model's own axes, before its placement, so the sphere stays centred on the
    // trap: a radius of 3 gives factors 3, 2, 3.
    return glm::scale(modelMatrix, glm::vec3(across, areaHeightScale, across));
}

SceneObject::SceneObject(Model& objectModel, GLuint litProgram, btRigidBody* objectBody, int objectKind,
                         float cullingRadius, const glm::vec3& cullingOffset)
    : Drawable(objectModel, litProgram, cullingRadius, cullingOffset), body(objectBody), kind(objectKind)
{
}

void SceneObject::setRemove(bool remove)
{
    // Only marks the object; Scene::update deletes it when its walk next reaches it.
    removeFlag = remove;
}

float SceneObject::shadowComparisonBias() const
{
    return shadowBias(kind);
}

glm::mat4 SceneObject::areaMatrix() const
{
    return areaSphereMatrix(modelMatrix, trapType);
}

bool SceneObject::castsWithOwnDepthProgram() const
{
    return kind == KindPlayer;
}
