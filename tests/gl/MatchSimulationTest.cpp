// Whole matches on the real level and models: the scene and the wave manager
// run frame by frame with a fixed frame time, without input or rendering.

#include "gameplay/Brain.hpp"
#include "gameplay/WaveManager.hpp"
#include "support/MatchScene.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr float outOfLevelY = -30.0f; // where a fallen book is given up, too

int healthCost(int kind)
{
    return kind == KindBoss ? 5 : 1;
}

} // namespace

TEST_F(MatchTest, EveryEnemyTypeWalksEveryRouteToTheBrainAndCostsItsShare)
{
    constexpr int maxWalkFrames = 50 * framesPerSecond60; // the longest route takes about 38 s
    const int types[] = {ModelTelevision, ModelPhone, ModelSpeaker, ModelBoss, ModelEndBoss};
    std::string walkTimes;
    for (int route = 0; route < 4; ++route) {
        for (const int type : types) {
            SCOPED_TRACE("route " + std::to_string(route) + ", model " + std::to_string(type));
            const int health = type == ModelBoss || type == ModelEndBoss ? 100 : 5;
            const int brainBefore = scene->brain->health;
            scene->spawnEnemy(type, route, health);
            const SceneObject* enemy = scene->objects.back().get();
            const int expectedCost = healthCost(enemy->kind);

            int frames = 0;
            int removed = 0;
            float lowestY = 1e9f;
            while (removed == 0 && frames < maxWalkFrames) {
                lowestY = std::min(lowestY, bodyPosition(enemy->body).y);
                removed = sceneFrame();
                frames += 1;
            }

            EXPECT_EQ(removed, 1) << "still walking after " << frames * frameStep << " s";
            EXPECT_EQ(brainBefore - scene->brain->health, expectedCost);
            EXPECT_GT(lowestY, outOfLevelY);
            walkTimes += " " + std::to_string(route) + "/" + std::to_string(type) + ":" +
                         std::to_string(frames / framesPerSecond60) + "s";
        }
    }
    // Reaching the brain is no kill: nothing was dropped.
    for (const int itemKind : {KindCoin, KindHealthPowerUp, KindMoneyPowerUp, KindKillPowerUp})
        EXPECT_EQ(countKind(*scene, itemKind), 0);
    std::printf("[ walks    ] route/model:time%s\n", walkTimes.c_str());
}

TEST_F(MatchTest, TwoEnemiesReachingTheBrainInTheSameFrameCostItOneHealthEach)
{
    // Routes 1 and 2 mirror each other: twins spawned together, as the
    // second wave's first two groups are, arrive in the same frame.
    scene->spawnEnemy(ModelTelevision, 1, 5);
    scene->spawnEnemy(ModelTelevision, 2, 5);
    int removed = 0;
    for (int frame = 0; frame < 50 * framesPerSecond60 && removed == 0; ++frame)
        removed = sceneFrame();

    ASSERT_EQ(removed, 2) << "the twins should reach the brain together";
    EXPECT_EQ(scene->brain->health, fullBrainHealth - 2);
}

TEST_F(MatchTest, UndefendedMatchIsLostAndTheBrainPaysForEveryEnemyThatReachedIt)
{
    WaveManager waves(scene.get(), hud.get());
    waves.start();

    const MatchRecord record = playMatch(waves, *scene, lostMatchFrameLimit);

    EXPECT_TRUE(waves.lost);
    EXPECT_FALSE(waves.won);
    // Nothing was killed (no drop lies about), so every enemy that left the
    // world reached the brain.
    for (const int itemKind : {KindCoin, KindHealthPowerUp, KindMoneyPowerUp, KindKillPowerUp})
        EXPECT_EQ(countKind(*scene, itemKind), 0);
    EXPECT_EQ(fullBrainHealth - scene->brain->health, record.regularsRemoved + 5 * record.bossesRemoved);
    EXPECT_LE(scene->brain->health, 0);
    EXPECT_GT(record.lowestEnemyY, outOfLevelY);
    EXPECT_EQ(hud->wave, static_cast<int>(waves.currentWave) + 1);
    EXPECT_EQ(hud->waveCount, 10);
    EXPECT_EQ(hud->coins, 10);
    std::printf("[ lost     ] after %.0f s in wave %u, %d regular and %d boss at the brain; brain:%s\n",
                record.frames * frameStep, waves.currentWave + 1, record.regularsRemoved, record.bossesRemoved,
                record.timeline.c_str());
}

TEST_F(MatchTest, CheatModeWithDamageTrapsOnTheBrainsApproachesWinsAllTenWaves)
{
    cheatMode = true;
    ASSERT_EQ(placeDefendingTraps(*scene), defendingTrapCount);

    WaveManager waves(scene.get(), hud.get());
    waves.start();
    const MatchRecord record = playMatch(waves, *scene, wonMatchFrameLimit);

    EXPECT_TRUE(waves.won);
    EXPECT_FALSE(waves.lost);
    EXPECT_EQ(waves.currentWave, 9u);
    EXPECT_EQ(waves.aliveEnemies, 0);
    EXPECT_GT(record.lowestEnemyY, outOfLevelY);
    // In cheat mode no enemy ever drops a coin, and the traps were free.
    EXPECT_EQ(countKind(*scene, KindCoin), 0);
    EXPECT_EQ(waves.coins, 10);
    std::printf("[ won      ] after %.0f s, %d regular and %d boss enemies out; brain:%s\n", record.frames * frameStep,
                record.regularsRemoved, record.bossesRemoved, record.timeline.c_str());
}

TEST_F(MatchTest, PlayerComesToRestWalksJumpsOnTheFloorAndPicksUpAnItem)
{
    Player& player = *scene->player;
    runSceneFrames(3 * framesPerSecond60);
    const glm::vec3 rest = bodyPosition(player.body);
    runSceneFrames(framesPerSecond60 / 2);
    EXPECT_NEAR(glm::distance(bodyPosition(player.body), rest), 0.0f, 0.01f) << "the player still moves";

    // Two seconds forward at walking speed: the player faces -z at the start
    // and steps off the brain onto the plaza.
    for (int i = 0; i < 2 * framesPerSecond60; ++i) {
        beginQuietFrame();
        moveOffset.z = walkSpeed * frameTime;
        scene->update();
    }
    runSceneFrames(framesPerSecond60);
    const glm::vec3 onFloor = bodyPosition(player.body);
    EXPECT_NEAR(onFloor.z - rest.z, -10.0f, 0.1f);
    EXPECT_NEAR(onFloor.x, rest.x, 0.01f);
    EXPECT_LT(onFloor.y, rest.y) << "the player should have come down from the brain";

    beginQuietFrame();
    jumpRequested = true;
    scene->update();
    float highest = onFloor.y;
    for (int i = 0; i < 2 * framesPerSecond60; ++i) {
        sceneFrame();
        highest = std::max(highest, bodyPosition(player.body).y);
    }
    // Eight units per second upwards under a gravity of ten rise about 3.2.
    EXPECT_NEAR(highest - onFloor.y, 3.2f, 0.3f);
    EXPECT_NEAR(bodyPosition(player.body).y, onFloor.y, 0.05f) << "the player should land where it jumped";

    // An item dropped three units ahead is picked up by walking into it.
    scene->rollDrop(glm::translate(player.modelMatrix, glm::vec3(0.0f, 0.0f, 3.0f)));
    const SceneObject* item = scene->objects.back().get();
    const int itemKind = item->kind;
    for (int i = 0; i < framesPerSecond60; ++i) {
        beginQuietFrame();
        moveOffset.z = walkSpeed * frameTime;
        scene->update();
    }
    EXPECT_EQ(countKind(*scene, itemKind), 0) << "the item should be gone";
    const bool pickedUp = (itemKind == KindCoin && player.coins == 1) || (itemKind == KindMoneyPowerUp && player.coins == 5) ||
                          (itemKind == KindHealthPowerUp && player.healthPickup) ||
                          (itemKind == KindKillPowerUp && player.killPickup);
    EXPECT_TRUE(pickedUp) << "item kind " << itemKind;
}

// The bench stages its worlds with traps stood straight on the floor instead
// of aimed at by the player: each trap stands on the floor at its spot and is
// placed, and a spot with no floor below it places nothing.
TEST_F(MatchTest, TrapsStoodOnTheFloorArePlacedOnTheirSpotsAndNoFloorPlacesNone)
{
    const struct {
        int modelKey;
        int placedKind;
        glm::vec2 spot;
    } placements[] = {{ModelSlowTrap, KindSlowTrap, {14.0f, -12.0f}},
                      {ModelDamageTrap, KindDamageTrap, {-14.0f, -12.0f}}};
    for (const auto& placement : placements) {
        SCOPED_TRACE("model " + std::to_string(placement.modelKey));
        const float floor = floorHeightAt(*scene, placement.spot);
        ASSERT_FALSE(std::isnan(floor)) << "the level has floor at the spot";
        ASSERT_TRUE(placeTrapOnFloor(*scene, placement.modelKey, placement.spot));
        const SceneObject& trap = *scene->objects.back();
        EXPECT_EQ(trap.kind, placement.placedKind);
        const glm::vec3 standing = bodyPosition(trap.body);
        EXPECT_NEAR(standing.x, placement.spot.x, 1e-3f);
        EXPECT_NEAR(standing.z, placement.spot.y, 1e-3f);
        EXPECT_NEAR(standing.y, floor + trapFloorClearance, 1e-3f);
    }

    const glm::vec2 outsideTheLevel(500.0f, 500.0f);
    EXPECT_TRUE(std::isnan(floorHeightAt(*scene, outsideTheLevel)));
    const std::size_t objectsBefore = scene->objects.size();
    EXPECT_FALSE(placeTrapOnFloor(*scene, ModelDamageTrap, outsideTheLevel));
    EXPECT_EQ(scene->objects.size(), objectsBefore);
}
