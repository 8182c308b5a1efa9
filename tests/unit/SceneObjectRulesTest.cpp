/*
 * Pins two rules that depend on an object's kind: the shadow bias, and the matrix that stretches a
 * unit sphere over a trap's area. Both are called directly, with no scene built.
 */
#include "scene/SceneObject.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

TEST(ShadowBias, OnlyTheSlowTrapAndTheFourItemsAreBiased)
{
    const struct {
        int kind;
        float bias;
    } cases[] = {
        {KindFloor, 0.0f},        {KindPlayer, 0.0f},         {KindEnemy, 0.0f},
        {KindBook, 0.0f},         {KindSlowTrap, 0.005f},     {KindDamageTrap, 0.0f},
        {KindCoin, 0.005f},       {KindBrain, 0.0f},          {KindHealthPowerUp, 0.005f},
        {KindMoneyPowerUp, 0.005f}, {KindKillPowerUp, 0.005f}, {KindWalls, 0.0f},
        {KindBoss, 0.0f},         {KindTrapPreview, 0.0f},    {KindDefault, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shadowBias(c.kind), c.bias) << "kind " << c.kind;
}

TEST(AreaSphere, SlowTrapIsFourAcrossDamageTrapSixAndAlwaysTwoHigh)
{
    // Away from the origin, so a scale applied after the move would show: x = 3 would become 12
    // for the slow trap.
    const glm::mat4 trapAt = glm::translate(glm::mat4(1.0f), glm::vec3(3.0f, 0.5f, -7.0f));
    const struct {
        int trapType;
        // Distance from centre to rim along x and z; for the slow trap, (1, 0, 0) lands at x = 3 +
        // 4 = 7.
        float across;
    } cases[] = {{KindSlowTrap, 4.0f}, {KindDamageTrap, 6.0f}};
    for (const auto& c : cases) {
        const glm::mat4 area = areaSphereMatrix(trapAt, c.trapType);
        // The unit sphere's rim points, relative to the trap's position.
        EXPECT_EQ(glm::vec3(area * glm::vec4(1, 0, 0, 1)), glm::vec3(3.0f + c.across, 0.5f, -7.0f)) << c.trapType;
        EXPECT_EQ(glm::vec3(area * glm::vec4(0, 1, 0, 1)), glm::vec3(3.0f, 2.5f, -7.0f)) << c.trapType;
        EXPECT_EQ(glm::vec3(area * glm::vec4(0, 0, 1, 1)), glm::vec3(3.0f, 0.5f, -7.0f + c.across)) << c.trapType;
    }
}

} // namespace
