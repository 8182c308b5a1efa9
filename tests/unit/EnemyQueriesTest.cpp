/*
 * Checks nearestEnemy and killRegularEnemies on small lists of objects that are built by
 * standing() and hold little more than a kind and a place. The place lives in modelMatrix, which a
 * test may change before it asks. The order of a list matters, because it decides between enemies
 * at equal distance.
 */
#include "gameplay/EnemyQueries.hpp"
#include "render/Model.hpp"
#include "scene/SceneObject.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

Model undrawnModel; // never loaded: nothing is drawn here

// A bodiless object of a kind standing at a point.
class Standing : public SceneObject {
public:
    Standing(int objectKind, const glm::vec3& at) : SceneObject(undrawnModel, 0, nullptr, objectKind, 1.0f)
    {
        modelMatrix = glm::translate(glm::mat4(1.0f), at);
    }
    void update(float) override {}
    void onCollision(int, const glm::vec3&) override {}
};

using Objects = std::vector<std::unique_ptr<SceneObject>>;

// Keeps the given order, which the tie in the first test and the index-by-index check in the last
// one rely on.
Objects standing(std::initializer_list<std::pair<int, glm::vec3>> objects)
{
    Objects list;
    for (const auto& [kind, at] : objects)
        list.push_back(std::make_unique<Standing>(kind, at));
    return list;
}

TEST(NearestEnemy, AimsHalfAUnitAboveTheClosestEnemyOfEitherKind)
{
    // From (0, 0.5, 0) the boss and the second enemy are both 3 units away, at z = 3 and z = -3.
    const Objects objects = standing({
        {KindBook, {1.0f, 0.0f, 0.0f}},
        {KindEnemy, {10.0f, 0.0f, 0.0f}},
        {KindBoss, {0.0f, 0.0f, 3.0f}},
        {KindEnemy, {0.0f, 0.0f, -3.0f}},
    });
    // The book is nearer but is no enemy; the boss wins the tie by coming first.
    EXPECT_EQ(nearestEnemy(objects, {0.0f, 0.5f, 0.0f}), glm::vec3(0.0f, 0.5f, 3.0f));
}

TEST(NearestEnemy, FollowsTheEnemysRotationAndIgnoresEnemiesOutOfReach)
{
    Objects objects = standing({{KindEnemy, {0.0f, 2.0f, 0.0f}}});
    // Turned half round about x, the enemy's own up axis points down, so the aim point is 2 - 0.5
    // = 1.5 rather than 2.5.
    objects[0]->modelMatrix = glm::rotate(objects[0]->modelMatrix, glm::radians(180.0f), glm::vec3(1, 0, 0));
    EXPECT_NEAR(nearestEnemy(objects, {0.0f, 0.0f, 0.0f}).y, 1.5f, 1e-5f);

    objects.push_back(std::make_unique<Standing>(KindEnemy, glm::vec3(400.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(nearestEnemy(objects, {0.0f, 0.0f, 0.0f}).y, 1.5f, 1e-5f);
    // About 316 units is the reach: 400 units beyond the far one, 800 from the near one.
    EXPECT_EQ(nearestEnemy(objects, {800.0f, 0.0f, 0.0f}), noEnemyInReach);
    // From x = 700 the far enemy is 300 units away, just within reach.
    EXPECT_EQ(nearestEnemy(objects, {700.0f, 0.0f, 0.0f}), glm::vec3(400.0f, 0.5f, 0.0f));
}

TEST(NearestEnemy, NoneWithoutEnemies)
{
    EXPECT_EQ(nearestEnemy(standing({{KindCoin, {0.0f, 0.0f, 0.0f}}}), {0.0f, 0.0f, 0.0f}), noEnemyInReach);
    // Spells out the value that stands for no enemy, a point far below the ground plane y = 0 used
    // in these tests.
    EXPECT_EQ(nearestEnemy(Objects{}, {0.0f, 0.0f, 0.0f}), glm::vec3(0.0f, -99.0f, 0.0f));
}

TEST(KillRegularEnemies, AsksOnlyRegularEnemiesToLeave)
{
    const Objects objects = standing({
        {KindEnemy, {0.0f, 0.0f, 0.0f}},
        {KindBoss, {0.0f, 0.0f, 0.0f}},
        {KindCoin, {0.0f, 0.0f, 0.0f}},
        {KindEnemy, {5.0f, 0.0f, 0.0f}},
    });
    killRegularEnemies(objects);
    // One answer per object, in list order. The objects stay in the list: the call marks them
    // through removeFlag and leaves the boss and the coin alone.
    const bool asked[] = {true, false, false, true};
    for (std::size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(objects[i]->removeFlag, asked[i]) << i;
}

} // namespace
