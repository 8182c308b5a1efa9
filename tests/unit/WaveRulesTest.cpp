/*
 * Checks the wave schedule and the rules of play as plain functions, with frame times and numbers
 * chosen by the tests. Spawning is stepped frame by frame through advanceSpawnGroups, whose
 * callback tells which group sends an enemy. State that must last from one frame to the next lies
 * with the caller: the wave for spawning, the cooldown and canThrow for books. Tests of exact
 * frames use binary fractions of a second, so that rounding cannot shift a result by a frame.
 */
#include "base/EnemyTypes.hpp"
#include "base/TrapTypes.hpp"
#include "gameplay/WaveManager.hpp"
#include "scene/Scene.hpp"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

int enemiesOf(const Wave& wave)
{
    int enemies = 0;
    for (const SpawnGroup& group : wave.groups)
        enemies += group.count;
    return enemies;
}

// Runs the spawning phase with a fixed frame time until the wave reports that
// it is fully out, and records the frame of every spawn by spawn point.
struct SpawnLog {
    std::map<int, std::vector<int>> framesBySpawnPoint;
    // Stays -1 if the wave is already out in the first frame.
    int lastPendingFrame = -1;
};

// Works on a copy of the wave, which carries the progress from frame to frame, so the caller's
// schedule can be used again.
SpawnLog runSpawning(Wave wave, float dt)
{
    SpawnLog log;
    // The bound ends the loop for a wave that never reports being out; at 60 frames a second it
    // allows about 166 seconds.
    for (int frame = 0; frame < 10000; ++frame) {
        const bool pending = advanceSpawnGroups(
            wave, dt, [&](const SpawnGroup& group) { log.framesBySpawnPoint[group.spawnPoint].push_back(frame); });
        if (!pending)
            break;
        log.lastPendingFrame = frame;
    }
    return log;
}

} // namespace

TEST(WaveScheduleTest, TenWavesWithTheirEnemyCountsAndTwoBossWaves)
{
    const std::vector<Wave> waves = buildWaveSchedule();
    const int expectedEnemies[] = {8, 8, 8, 12, 1, 12, 15, 25, 24, 1};
    ASSERT_EQ(waves.size(), 10u);
    for (size_t i = 0; i < waves.size(); ++i) {
        SCOPED_TRACE("wave index " + std::to_string(i));
        EXPECT_EQ(enemiesOf(waves[i]), expectedEnemies[i]);
        EXPECT_EQ(waves[i].isBoss, i == 4 || i == 9);
        for (const SpawnGroup& group : waves[i].groups) {
            EXPECT_GE(group.spawnPoint, 0);
            EXPECT_LE(group.spawnPoint, 3);
            // A fresh schedule must start with its progress at zero, or a group would send too few
            // enemies or send them too early.
            EXPECT_EQ(group.spawned, 0);
            EXPECT_EQ(group.interval, 0.0f);
            // Only the boss waves send enemies strong enough to be bosses.
            EXPECT_EQ(group.health > 20, waves[i].isBoss);
        }
    }
    EXPECT_EQ(waves[4].groups[0].health, 100);
    EXPECT_EQ(waves[9].groups[0].health, 175);
    EXPECT_EQ(waves[9].groups[0].spawnPoint, 3);
}

TEST(WaveScheduleTest, SeventhWaveKeepsItsGroupsInListedOrderNotByDelay)
{
    const Wave wave = buildWaveSchedule()[6];
    ASSERT_EQ(wave.groups.size(), 4u);
    // The last group is due before the third. Sorting by delay would give the spawn points 1, 2,
    // 3, 0 instead.
    const float delays[] = {0.0f, 2.0f, 4.0f, 2.0f};
    const int spawnPoints[] = {1, 2, 0, 3};
    for (size_t i = 0; i < wave.groups.size(); ++i) {
        EXPECT_EQ(wave.groups[i].delay, delays[i]);
        EXPECT_EQ(wave.groups[i].spawnPoint, spawnPoints[i]);
    }
}

TEST(WaveRulesTest, CountdownMessageShowsWholeSecondsTruncatedTowardZero)
{
    struct Case {
        bool boss;
        float countdown;
        const char* message;
    };
    // The case of -0.5 tells truncation from rounding down, which would show -1.
    const Case cases[] = {
        {false, 10.0f, "Wave in 10"}, {false, 9.99f, "Wave in 9"}, {false, 0.4f, "Wave in 0"},
        {false, -0.5f, "Wave in 0"},  {true, 7.5f, "BOSS in 7"},   {true, 10.0f, "BOSS in 10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countdownMessage(c.boss, c.countdown), c.message) << c.countdown;
}

TEST(WaveRulesTest, GroupSpawnsAfterItsDelayPlusOneFrameThenOncePerSecondPlusOneFrame)
{
    // Quarter-second frames keep the sums exact: a second is four frames.
    Wave wave;
    SpawnGroup first;
    first.count = 3, first.spawnPoint = 0, first.delay = 0.0f;
    SpawnGroup late;
    late.count = 1, late.spawnPoint = 2, late.delay = 3.0f;
    wave.groups = {first, late};

    const SpawnLog log = runSpawning(wave, 0.25f);

    // Frames 1 to 4 add up to exactly 1.0 second, which is not yet enough, so the second enemy
    // comes in frame 5 and the third in frame 10.
    EXPECT_EQ(log.framesBySpawnPoint.at(0), (std::vector<int>{0, 5, 10}));
    // The twelve frames 0 to 11 add up to exactly 3.0 seconds, so the delay is exceeded first in
    // frame 12.
    EXPECT_EQ(log.framesBySpawnPoint.at(2), (std::vector<int>{12}));
    // The wave counts as out only in the frame after its last spawn.
    EXPECT_EQ(log.lastPendingFrame, 12);
}

TEST(WaveRulesTest, WaveWithoutGroupsIsOutAtOnce)
{
    Wave empty;
    int spawns = 0;
    EXPECT_FALSE(advanceSpawnGroups(empty, 0.1f, [&](const SpawnGroup&) { ++spawns; }));
    EXPECT_EQ(spawns, 0);
}

TEST(WaveRulesTest, EveryScheduledEnemySpawnsFromItsGroupsSpawnPoint)
{
    const std::vector<Wave> waves = buildWaveSchedule();
    for (const Wave& wave : waves) {
        // Counts are summed by spawn point because groups of a wave may share one, and the log
        // does not tell such groups apart.
        std::map<int, int> expected;
        for (const SpawnGroup& group : wave.groups)
            expected[group.spawnPoint] += group.count;
        // Sixtieths of a second do not add up exactly, so only the number of spawns is compared,
        // not their frames.
        const SpawnLog log = runSpawning(wave, 1.0f / 60.0f);
        std::map<int, int> spawned;
        for (const auto& entry : log.framesBySpawnPoint)
            spawned[entry.first] = static_cast<int>(entry.second.size());
        EXPECT_EQ(spawned, expected);
    }
}

TEST(WaveRulesTest, EnemyTypeFollowsTheWaveIndexAndTheRandomNumber)
{
    struct Case {
        unsigned int waveIndex;
        int randomNumber;
        int modelKey;
    };
    // A boss wave gives its boss whatever the number is. In the other waves the cases follow the
    // remainder by three: 3 and 30000 leave 0 for the television, 4 leaves 1 for the phone, 5
    // leaves 2 for the speaker.
    const Case cases[] = {
        {4, 0, ModelBoss},       {4, 2, ModelBoss},      {9, 1, ModelEndBoss},
        {0, 3, ModelTelevision}, {0, 4, ModelPhone},     {3, 5, ModelSpeaker},
        {8, 30000, ModelTelevision},
    };
    for (const Case& c : cases)
        EXPECT_EQ(enemyModelKey(c.waveIndex, c.randomNumber), c.modelKey) << c.waveIndex << " " << c.randomNumber;
}

TEST(WaveRulesTest, HealthPowerUpNeverRaisesTheBrainAboveFull)
{
    EXPECT_EQ(healedBrainHealth(5), 6);
    // One power-up adds one point, and 20 is full.
    EXPECT_EQ(healedBrainHealth(19), 20);
    EXPECT_EQ(healedBrainHealth(20), 20);
}

TEST(WaveRulesTest, BookCooldownDropsRequestsForHalfASecond)
{
    // Eighth-second frames keep the cooldown sums exact.
    const float dt = 0.125f;
    float cooldown = 0.0f;
    bool canThrow = true;
    std::vector<int> served;
    for (int frame = 0; frame < 10; ++frame) {
        if (serveBookThrow(true, dt, cooldown, canThrow))
            served.push_back(frame);
    }
    // After the throw in frame 0, frames 1 to 4 add up to 0.5 seconds, and reaching that is enough
    // to throw in frame 4. Requests in between are lost, not saved up.
    EXPECT_EQ(served, (std::vector<int>{0, 4, 8}));
}

TEST(WaveRulesTest, BookCooldownRunsOnWithoutRequests)
{
    const float dt = 0.125f;
    float cooldown = 0.0f;
    bool canThrow = true;
    EXPECT_TRUE(serveBookThrow(true, dt, cooldown, canThrow));
    for (int frame = 1; frame < 4; ++frame)
        EXPECT_FALSE(serveBookThrow(false, dt, cooldown, canThrow));
    // Three frames make only 0.375 seconds. The next call brings the fourth, so the cooldown ends
    // and the book is thrown within that same call.
    EXPECT_FALSE(canThrow);
    EXPECT_TRUE(serveBookThrow(true, dt, cooldown, canThrow));
    EXPECT_FALSE(serveBookThrow(false, dt, cooldown, canThrow));
}

TEST(WaveRulesTest, EveryTrapNeedsFiveCoinsUnlessCheating)
{
    for (const TrapType& type : trapTypes()) {
        SCOPED_TRACE(type.modelFile);
        EXPECT_EQ(type.price, 5);
        EXPECT_FALSE(canBuyTrap(4, type.price, false));
        EXPECT_TRUE(canBuyTrap(5, type.price, false));
        // Cheating ignores the balance altogether, even one below zero.
        EXPECT_TRUE(canBuyTrap(0, type.price, true));
        EXPECT_TRUE(canBuyTrap(-3, type.price, true));
    }
}
