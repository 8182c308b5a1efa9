// The wave manager over the real scene: countdown messages, boss waves,
// pick-ups, book throws and trap purchases.

#include "gameplay/Brain.hpp"
#include "gameplay/Enemy.hpp"
#include "gameplay/WaveManager.hpp"
#include "support/MatchScene.hpp"

#include <set>
#include <string>
#include <vector>

namespace {

class WaveManagerTest : public MatchTest {
protected:
    void SetUp() override
    {
        MatchTest::SetUp();
        if (HasFatalFailure())
            return;
        waves = std::make_unique<WaveManager>(scene.get(), hud.get());
        waves->start();
    }

    void TearDown() override
    {
        waves.reset();
        MatchTest::TearDown();
    }

    void matchFrame(float dt = frameStep)
    {
        beginQuietFrame();
        frameTime = dt;
        waves->update();
    }

    // Runs quiet frames until the first enemy of the current wave is out and
    // returns the HUD's message after every update before that.
    std::vector<std::string> messagesUntilFirstSpawn(float dt)
    {
        std::vector<std::string> messages;
        while (waves->aliveEnemies == 0 && messages.size() < 1000) {
            matchFrame(dt);
            messages.push_back(hud->message);
        }
        return messages;
    }

    std::unique_ptr<WaveManager> waves;
};

} // namespace

TEST_F(WaveManagerTest, MatchOpensWithATenSecondCountdownAndTheFirstSpawnEndsIt)
{
    const std::vector<std::string> messages = messagesUntilFirstSpawn(0.25f);

    // 10.0 for one update, then four quarter seconds for each whole second
    // down to 1 and three below it; the update that starts at 0 takes the
    // countdown below 0, clears the message and spawns the first enemy.
    std::vector<std::string> expected = {"Wave in 10"};
    for (int second = 9; second >= 0; --second)
        expected.insert(expected.end(), second == 0 ? 3 : 4, "Wave in " + std::to_string(second));
    expected.push_back(" ");
    EXPECT_EQ(messages, expected);

    EXPECT_EQ(waves->waveState, Spawning);
    EXPECT_EQ(countKind(*scene, KindEnemy), 1);
    EXPECT_EQ(hud->wave, 1);
    EXPECT_EQ(hud->waveCount, 10);
    EXPECT_EQ(hud->coins, 10);
    EXPECT_EQ(hud->brainHealth, 20);
    EXPECT_EQ(hud->maxBrainHealth, 20);
}

TEST_F(WaveManagerTest, BossWavesAnnounceTheBossAndSpawnItWithItsOwnModel)
{
    struct Case {
        unsigned int waveIndex;
        int modelKey;
        int health;
    };
    for (const Case& c : {Case{4, ModelBoss, 100}, Case{9, ModelEndBoss, 175}}) {
        SCOPED_TRACE("wave index " + std::to_string(c.waveIndex));
        waves->currentWave = c.waveIndex;
        waves->waveState = Countdown;
        waves->countdown = waves->wavePause;

        const std::vector<std::string> messages = messagesUntilFirstSpawn(frameStep);

        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.front(), "BOSS in 10");
        const Enemy& boss = *static_cast<const Enemy*>(scene->objects.back());
        EXPECT_EQ(boss.kind, KindBoss);
        EXPECT_EQ(boss.model, scene->models.at(c.modelKey));
        EXPECT_EQ(boss.health, c.health);
        EXPECT_EQ(hud->wave, static_cast<int>(c.waveIndex) + 1);
        const int bosses = countKind(*scene, KindBoss);
        scene->killAllEnemies();
        matchFrame();
        EXPECT_EQ(countKind(*scene, KindBoss), bosses) << "the kill power-up leaves bosses alone";
        waves->aliveEnemies = 0;
    }
}

TEST_F(WaveManagerTest, PickUpsBecomeCoinsHealthAndTheKillOfEveryRegularEnemy)
{
    Player& player = *scene->player;

    player.coins = 6; // a coin and a money power-up in the same frame
    matchFrame();
    EXPECT_EQ(waves->coins, 16);
    EXPECT_EQ(player.coins, 0);
    EXPECT_EQ(hud->coins, 16);

    scene->brain->health = 19;
    player.healthPickup = true;
    matchFrame();
    EXPECT_EQ(scene->brain->health, 20);
    EXPECT_FALSE(player.healthPickup);
    player.healthPickup = true;
    matchFrame();
    EXPECT_EQ(scene->brain->health, 20);

    scene->spawnEnemy(ModelTelevision, 0, 5);
    scene->spawnEnemy(ModelBoss, 1, 100);
    scene->spawnEnemy(ModelPhone, 2, 5);
    waves->aliveEnemies += 3;
    player.killPickup = true;
    matchFrame();
    EXPECT_FALSE(player.killPickup);
    EXPECT_EQ(waves->aliveEnemies, 1);
    EXPECT_EQ(countKind(*scene, KindBoss), 1);
    EXPECT_EQ(countKind(*scene, KindEnemy), 0);
    // Killed by the power-up, both regular enemies drop an item.
    const int drops = countKind(*scene, KindCoin) + countKind(*scene, KindHealthPowerUp) +
                      countKind(*scene, KindMoneyPowerUp) + countKind(*scene, KindKillPowerUp);
    EXPECT_EQ(drops, 2);
}

TEST_F(WaveManagerTest, BooksFlyForwardAtMostTwicePerSecond)
{
    runSceneFrames(framesPerSecond60); // the player lands and the camera follows
    std::set<const SceneObject*> seen;
    int thrown = 0;
    glm::vec3 firstVelocity(0.0f);
    for (int frame = 0; frame < framesPerSecond60; ++frame) {
        beginQuietFrame();
        throwRequested = true;
        waves->update();
        for (const SceneObject* object : scene->objects) {
            if (object->kind != KindBook || !seen.insert(object).second)
                continue;
            thrown += 1;
            if (thrown == 1) {
                const btVector3 v = object->body->getLinearVelocity();
                firstVelocity = glm::vec3(v.x(), v.y(), v.z());
            }
        }
    }
    EXPECT_EQ(thrown, 2);
    // The player faces -z at the start; the book leaves forward and a little upwards.
    EXPECT_NEAR(firstVelocity.x, 0.0f, 0.1f);
    EXPECT_LT(firstVelocity.z, -25.0f);
    EXPECT_GT(firstVelocity.y, 0.0f);
}

TEST_F(WaveManagerTest, TrapsCostFiveCoinsUnlessCheatingAndOnlyWhenPlaced)
{
    struct Case {
        const char* what;
        int trapSlot;
        int coins;
        bool cheat;
        bool validSpot;
        bool placed;
        int coinsAfter;
    };
    const Case cases[] = {
        {"too poor", 2, 4, false, true, false, 4},
        {"bought damage trap", 2, 10, false, true, true, 5},
        {"bought slow trap", 1, 5, false, true, true, 0},
        {"free in cheat mode", 2, 0, true, true, true, 0},
        {"no valid spot", 1, 10, false, false, false, 10},
    };
    const glm::vec2 spots[] = {{5.0f, 4.5f}, {-5.0f, 4.5f}, {6.0f, -4.5f}, {-6.0f, -4.5f}, {9.5f, -4.5f}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        selectedTrap = c.trapSlot;
        cheatMode = c.cheat;
        ASSERT_TRUE(aimPreviewAt(spots[i], 2.0f));
        if (!c.validSpot) {
            cameraPitch = 0.0f; // looking straight ahead, the aim meets the floor out of reach
            runSceneFrames(1);
            ASSERT_EQ(selectedPreview()->position.y, noValidSpotY);
        }
        const int trapKind = c.trapSlot == 1 ? KindSlowTrap : KindDamageTrap;
        const int trapsBefore = countKind(*scene, trapKind);
        waves->coins = c.coins;
        placeRequested = true;
        beginQuietFrame();
        waves->update();

        EXPECT_FALSE(placeRequested) << "the request is used up either way";
        EXPECT_EQ(countKind(*scene, trapKind) - trapsBefore, c.placed ? 1 : 0);
        EXPECT_EQ(waves->coins, c.coinsAfter);
        EXPECT_EQ(hud->coins, c.coinsAfter);
    }
}
