// The wave manager over the real scene: countdown messages, boss waves,
// pick-ups, book throws and trap purchases.

#include "audio/Sound.hpp"
#include "gameplay/Brain.hpp"
#include "gameplay/Enemy.hpp"
#include "gameplay/WaveManager.hpp"
#include "support/MatchScene.hpp"
#include "support/RecordingAudio.hpp"

#include <algorithm>

#include <set>
#include <string>
#include <vector>

namespace {

// Runs a WaveManager over the scene and HUD that MatchTest provides. Tests write its state
// directly, such as the wave index, the countdown or the number of living enemies, then run frames
// and compare the manager, the scene and the HUD. What spawns or is placed during an update is
// found at the end of scene->objects.
class WaveManagerTest : public MatchTest {
protected:
    void SetUp() override
    {
        MatchTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this check
        // the manager would be built on a scene that may not exist.
        if (HasFatalFailure())
            return;
        waves = std::make_unique<WaveManager>(scene.get(), hud.get());
        waves->start();
    }

    void TearDown() override
    {
        // The manager was given plain pointers to the scene and the HUD, so it goes before the
        // base class takes them down.
        waves.reset();
        MatchTest::TearDown();
    }

    // One update covers the wave step and then the scene update. Enemies that the scene removes
    // are therefore noticed by the wave step only in the next frame, which is why several tests
    // run two.
    void matchFrame(float dt = frameStep)
    {
        beginQuietFrame();
        // Set after beginQuietFrame, so that the step asked for here is the one update sees.
        frameTime = dt;
        waves->update();
    }

    // Runs quiet frames until the first enemy of the current wave is out and
    // returns the HUD's message after every update before that.
    std::vector<std::string> messagesUntilFirstSpawn(float dt)
    {
        std::vector<std::string> messages;
        // Runs no frame at all if enemies are already counted, so callers need aliveEnemies at 0.
        // The limit of 1000 turns a countdown that never ends into a failed comparison instead of
        // a hang.
        while (waves->aliveEnemies == 0 && messages.size() < 1000) {
            matchFrame(dt);
            // Taken after the update, so the last entry belongs to the update that spawned the
            // enemy.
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
    // An update shows the value it starts from, rounded down: 9.75, 9.5, 9.25 and 9.0 all give 9.
    // Together that is 1 + 9 * 4 + 3 + 1 = 41 messages. Quarters are exact in binary, so no
    // rounding error shifts a change of number.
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
    // Wave indices count from 0, so these are the fifth and the tenth wave; the HUD shows the
    // index plus one.
    for (const Case& c : {Case{4, ModelBoss, 100}, Case{9, ModelEndBoss, 175}}) {
        SCOPED_TRACE("wave index " + std::to_string(c.waveIndex));
        waves->currentWave = c.waveIndex;
        waves->waveState = Countdown;
        waves->countdown = waves->wavePause;

        const std::vector<std::string> messages = messagesUntilFirstSpawn(frameStep);

        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.front(), "BOSS in 10");
        // The spawned boss is the newest object, hence the last one. Nothing else may be added
        // between the spawn and this line.
        const Enemy& boss = *static_cast<const Enemy*>(scene->objects.back().get());
        EXPECT_EQ(boss.kind, KindBoss);
        EXPECT_EQ(boss.model, scene->models.at(c.modelKey).get());
        EXPECT_EQ(boss.health, c.health);
        EXPECT_EQ(hud->wave, static_cast<int>(c.waveIndex) + 1);
        // Compared with itself and not with 1, because the boss of the first pass is not taken out
        // of the scene before the second.
        const int bosses = countKind(*scene, KindBoss);
        scene->killAllEnemies();
        matchFrame();
        EXPECT_EQ(countKind(*scene, KindBoss), bosses) << "the kill power-up leaves bosses alone";
        // The boss is still standing, but with a count above 0 the next pass would get an empty
        // list of messages.
        waves->aliveEnemies = 0;
    }
}

TEST_F(WaveManagerTest, PickUpsBecomeCoinsHealthAndTheKillOfEveryRegularEnemy)
{
    Player& player = *scene->player;

    // The player only gathers the amount; the update moves it to the manager's purse and sets it
    // back to 0. The match opens with 10 coins, so 10 + 6 = 16.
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
    // The second pick-up meets a brain that is already at its maximum of 20 and must not raise it
    // further.
    player.healthPickup = true;
    matchFrame();
    EXPECT_EQ(scene->brain->health, 20);

    scene->spawnEnemy(ModelTelevision, 0, 5);
    scene->spawnEnemy(ModelBoss, 1, 100);
    scene->spawnEnemy(ModelPhone, 2, 5);
    // Enemies spawned straight through the scene are not counted by the manager, so the test adds
    // them. The kill takes the two regular ones off again: 3 - 2 = 1, the boss.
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
    // Summed over all four kinds of drop, so the test holds whichever item each enemy leaves.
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
        // Asked for again in every frame, so the number of books is limited by the manager's own
        // pause between throws and not by the input.
        throwRequested = true;
        waves->update();
        for (const std::unique_ptr<SceneObject>& object : scene->objects) {
            // Books stay in the scene for many frames. The set lets each one through once; the
            // kind is tested first, so only books enter it.
            if (object->kind != KindBook || !seen.insert(object.get()).second)
                continue;
            thrown += 1;
            if (thrown == 1) {
                // Read in the frame the book first appears, before further frames of gravity
                // change its rise.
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
    // A trap costs 5: 10 leaves 5, exactly 5 is enough and leaves 0, and 4 is refused with nothing
    // taken. Cheat mode places a trap with 0 coins and leaves them at 0.
    const Case cases[] = {
        {"too poor", 2, 4, false, true, false, 4},
        {"bought damage trap", 2, 10, false, true, true, 5},
        {"bought slow trap", 1, 5, false, true, true, 0},
        {"free in cheat mode", 2, 0, true, true, true, 0},
        {"no valid spot", 1, 10, false, false, false, 10},
    };
    // One spot for each case, by the same index, since traps placed by earlier cases stay in the
    // scene.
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
            // A preview without a valid spot is parked at this height. Checking it first makes
            // sure that the refusal below comes from the spot and not from the coins, of which
            // there are enough.
            ASSERT_EQ(selectedPreview()->position.y, trapNoSpotY);
        }
        const int trapKind = c.trapSlot == 1 ? KindSlowTrap : KindDamageTrap;
        // Counted before the update because earlier cases may have left traps of the same kind.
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

TEST_F(WaveManagerTest, BrainUsedUpLosesInTheNextUpdateFromAnyWaveStateAndNothingSpawns)
{
    // An enemy reaching the brain costs it in the scene update, after the
    // wave step: the loss shows in the next update.
    scene->brain->health = 1;
    scene->spawnEnemy(ModelTelevision, 0, 5);
    waves->aliveEnemies += 1;
    // Only removeFlag is set and not killed, as opposed to an enemy that was shot down. The brain
    // then loses its last point, from 1 to 0.
    scene->objects.back()->removeFlag = true; // arrived at the brain
    matchFrame();
    EXPECT_EQ(scene->brain->health, 0);
    EXPECT_FALSE(waves->lost);
    matchFrame();
    EXPECT_TRUE(waves->lost);

    // Each state as it would spawn or move on in this very update.
    struct Case {
        const char* what;
        int waveState;
        int brainHealth;
    };
    // The value -2 stands for several points lost at once: anything at or below 0 is a loss, not
    // just exactly 0.
    for (const Case& c : {Case{"countdown running out", Countdown, 0}, Case{"spawning", Spawning, -2},
                          Case{"cleared", Clearing, 0}}) {
        SCOPED_TRACE(c.what);
        // A new manager for each case, because the fixture's own has already lost and would prove
        // nothing.
        WaveManager fresh(scene.get(), hud.get());
        fresh.start();
        fresh.waveState = c.waveState;
        fresh.countdown = 0.0f;
        // No countdown has run in this manager, so the active wave is pointed at by hand for the
        // spawning case.
        fresh.activeWave = &fresh.waves[0];
        scene->brain->health = c.brainHealth;
        const int enemies = countKind(*scene, KindEnemy);

        // Spelled out here because matchFrame would update the fixture's manager instead of this
        // one.
        beginQuietFrame();
        fresh.update();

        EXPECT_TRUE(fresh.lost);
        // State, wave index and enemy count all stay as they were, which shows that the loss is
        // handled before the step of the current state.
        EXPECT_EQ(fresh.waveState, c.waveState);
        EXPECT_EQ(fresh.currentWave, 0u);
        EXPECT_EQ(countKind(*scene, KindEnemy), enemies);
        EXPECT_EQ(fresh.aliveEnemies, 0);
    }
}

TEST_F(WaveManagerTest, WonOnlyOnceTheTenthWaveIsClearedAndNothingIsAlive)
{
    // Index 8 is the ninth wave. With no enemy counted, Clearing moves on in a single update.
    waves->currentWave = 8;
    waves->waveState = Clearing;
    matchFrame();
    EXPECT_FALSE(waves->won) << "the ninth wave cleared leads to the tenth";
    EXPECT_EQ(waves->currentWave, 9u);
    EXPECT_EQ(waves->waveState, Countdown);

    // Skips the countdown and the spawning of the tenth wave, so that the one enemy added below is
    // all that stands between the match and its win.
    waves->waveState = Clearing;
    scene->spawnEnemy(ModelTelevision, 0, 5);
    waves->aliveEnemies = 1;
    for (int frame = 0; frame < framesPerSecond60; ++frame)
        matchFrame();
    EXPECT_FALSE(waves->won) << "an enemy is still alive";

    scene->objects.back()->removeFlag = true;
    scene->objects.back()->killed = true;
    matchFrame();
    EXPECT_EQ(waves->aliveEnemies, 0);
    EXPECT_FALSE(waves->won) << "the scene removed it after the wave step";
    matchFrame();
    EXPECT_TRUE(waves->won);
}

// The match's sounds, heard through a recording audio system.
class WaveManagerSounds : public WaveManagerTest {
protected:
    void SetUp() override
    {
        WaveManagerTest::SetUp();
        if (HasFatalFailure())
            return;
        audio::deviceScript = audio::DeviceScript();
        // Set before the Sound is made, since creating it already goes through the recording
        // system. The clear below then drops those start-up calls, and tests see only what the
        // match plays.
        audio::recordedCalls = &recorded;
        scene->sound = std::make_unique<Sound>(audio::createRecordingSystem);
        recorded.clear();
    }

    void TearDown() override
    {
        // The Sound goes first, while the list it may still report to is in place. The pointer is
        // cleared next, because the list itself ends with the fixture.
        scene->sound.reset();
        audio::recordedCalls = nullptr;
        WaveManagerTest::TearDown();
    }

    // The sounds started on a channel since the last call, by handle.
    std::vector<int> soundsStarted()
    {
        std::vector<int> started;
        for (const std::string& call : recorded) {
            int channelIndex = 0;
            int handle = 0;
            // sscanf returns how many numbers it converted. A line such as "playSound 2 7" gives 2
            // and adds handle 7; a call with another name stops at the literal text and is passed
            // over.
            if (std::sscanf(call.c_str(), "playSound %d %d", &channelIndex, &handle) == 2)
                started.push_back(handle);
        }
        // Emptied on each call, so tests also call this function and ignore its result just to
        // forget earlier sounds.
        recorded.clear();
        return started;
    }

    std::vector<std::string> recorded;
};

TEST_F(WaveManagerSounds, TheFirstWaveStartsTheBackgroundMusic)
{
    messagesUntilFirstSpawn(0.25f);
    // The whole list is compared, so the countdown before the first spawn has to be silent.
    EXPECT_EQ(soundsStarted(), std::vector<int>{scene->sound->backgroundMusic});
}

TEST_F(WaveManagerSounds, FiveCoinsSoundLikeMoneySixLikeCoins)
{
    Sound& sound = *scene->sound;
    // The amount gathered in one frame decides the sound: 5 plays the money sound, while 6, one
    // coin more, plays the coin sound.
    scene->player->coins = 5;
    matchFrame();
    EXPECT_EQ(soundsStarted(), std::vector<int>{sound.moneySound});

    scene->player->coins = 6;
    matchFrame();
    EXPECT_EQ(soundsStarted(), std::vector<int>{sound.coinSound});
    EXPECT_EQ(waves->coins, 10 + 5 + 6);
}

TEST_F(WaveManagerSounds, PickUpsAndBrainHitsPlayInOrderWithinOneUpdate)
{
    Sound& sound = *scene->sound;
    scene->player->coins = 1;
    scene->player->healthPickup = true;
    scene->player->killPickup = true;
    // Lowered directly, as a hit would do. The three points give a single sound, which is heard
    // even though a health pick-up lands in the same update.
    scene->brain->health -= 3;
    matchFrame();
    EXPECT_EQ(soundsStarted(),
              (std::vector<int>{sound.coinSound, sound.healthSound, sound.killSound, sound.brainHitSound}));
}

namespace {

// The sphere body whose contacts reach `trap`: its area.
const btRigidBody* areaBodyOf(const Scene& scene, const Trap* trap)
{
    const btCollisionObjectArray& bodies = scene.physicsWorld->dynamicsWorld->getCollisionObjectArray();
    for (int i = 0; i < bodies.size(); ++i) {
        // A trap's own body carries the same user pointer as its area, so the pointer alone is not
        // enough; the sphere shape tells the area apart.
        if (bodies[i]->getUserPointer() == trap &&
            bodies[i]->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
            return btRigidBody::upcast(bodies[i]);
    }
    // Also the expected answer for a preview that was not placed: it has no area in the world yet.
    return nullptr;
}

} // namespace

TEST_F(WaveManagerSounds, ClearingWaitsForTheLastEnemyAndBossWavesSwitchTheMusicBothWays)
{
    Sound& sound = *scene->sound;
    // Index 3 is the wave before the first boss wave, so the two steps below enter a boss wave and
    // leave it again.
    waves->currentWave = 3;
    waves->waveState = Clearing;
    waves->countdown = waves->wavePause; // as the end of the spawning leaves it
    scene->spawnEnemy(ModelTelevision, 0, 5);
    waves->aliveEnemies = 1;
    for (int frame = 0; frame < framesPerSecond60; ++frame)
        matchFrame();
    EXPECT_EQ(waves->waveState, Clearing);
    EXPECT_EQ(waves->currentWave, 3u);

    // Each wave from here: the last enemy goes, the next countdown starts at
    // ten and ends with that wave's music.
    struct Step {
        unsigned int nextWave;
        const char* firstMessage;
        bool bossMusic;
    };
    for (const Step& step : {Step{4, "BOSS in 10", true}, Step{5, "Wave in 10", false}}) {
        SCOPED_TRACE(step.firstMessage);
        // Covers both kinds, since the first pass has a regular enemy to remove and the second the
        // boss.
        for (const std::unique_ptr<SceneObject>& object : scene->objects) {
            if (object->kind == KindEnemy || object->kind == KindBoss)
                object->removeFlag = object->killed = true;
        }
        // In the first frame the scene removes the enemy after the wave step; in the second the
        // wave step finds nobody left and starts the next countdown.
        matchFrame();
        matchFrame();
        EXPECT_EQ(waves->currentWave, step.nextWave);
        EXPECT_EQ(waves->waveState, Countdown);
        // Drops what was heard while the enemy went, so that the music is the only sound expected
        // from the countdown on.
        soundsStarted();
        const std::vector<std::string> messages = messagesUntilFirstSpawn(0.25f);
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.front(), step.firstMessage);
        EXPECT_EQ(soundsStarted(),
                  std::vector<int>{step.bossMusic ? sound.bossMusic : sound.backgroundMusic});
        if (step.bossMusic) {
            matchFrame(); // the boss wave has no one else to spawn
            // The next pass relies on this state: only from Clearing does the removal of the boss
            // lead to the next wave.
            EXPECT_EQ(waves->waveState, Clearing);
        }
    }
}

TEST_F(WaveManagerSounds, PlacedTrapJoinsTheWorldWithItsAreaAndAFreshPreviewTakesItsPlace)
{
    struct Case {
        const char* what;
        int trapSlot;
        int coins;
        bool cheat;
        glm::vec2 spot;
        bool placed;
        int kind;
        float areaRadius;
        int coinsAfter;
    };
    const Case cases[] = {
        {"slow trap bought", 1, 10, false, {5.0f, 4.5f}, true, KindSlowTrap, 4.0f, 5},
        {"damage trap bought", 2, 10, false, {-5.0f, 4.5f}, true, KindDamageTrap, 6.0f, 5},
        {"no coins", 2, 0, false, {6.0f, -4.5f}, false, 0, 0.0f, 0},
        {"no coins in cheat mode", 1, 0, true, {-6.0f, -4.5f}, true, KindSlowTrap, 4.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        selectedTrap = c.trapSlot;
        cheatMode = c.cheat;
        ASSERT_TRUE(aimPreviewAt(c.spot, 2.0f));
        // Placing turns this very object into the trap and moves it into the scene, so the pointer
        // stays valid for the comparisons after the update.
        Trap* const preview = selectedPreview();
        const std::size_t objectsBefore = scene->objects.size();
        soundsStarted();
        waves->coins = c.coins;
        placeRequested = true;

        matchFrame();

        EXPECT_FALSE(placeRequested);
        EXPECT_EQ(waves->coins, c.coinsAfter);
        if (!c.placed) {
            // A refused purchase leaves the same preview selected and unchanged, adds no object or
            // area and makes no sound.
            EXPECT_EQ(selectedPreview(), preview);
            EXPECT_EQ(preview->kind, KindTrapPreview);
            EXPECT_EQ(scene->objects.size(), objectsBefore);
            EXPECT_TRUE(soundsStarted().empty());
            EXPECT_EQ(areaBodyOf(*scene, preview), nullptr);
            continue;
        }
        EXPECT_EQ(soundsStarted(), std::vector<int>{scene->sound->trapSound});
        ASSERT_EQ(scene->objects.size(), objectsBefore + 1);
        EXPECT_EQ(scene->objects.back().get(), preview);
        EXPECT_EQ(preview->kind, c.kind);
        EXPECT_EQ(preview->program, scene->phongProgram);
        // A preview refers to a sphere model for its area; the placed trap gives it up.
        EXPECT_EQ(preview->areaModel, nullptr);

        const btRigidBody* area = areaBodyOf(*scene, preview);
        ASSERT_NE(area, nullptr);
        // The cast holds because areaBodyOf returns only bodies with a sphere shape.
        EXPECT_FLOAT_EQ(static_cast<const btSphereShape*>(area->getCollisionShape())->getRadius(), c.areaRadius);
        const btVector3 centre = area->getWorldTransform().getOrigin();
        EXPECT_EQ(glm::vec3(centre.x(), centre.y(), centre.z()), preview->position);

        const Trap* fresh = selectedPreview();
        // The old preview now belongs to the scene, so a second object has to take over the
        // aiming.
        EXPECT_NE(fresh, preview);
        EXPECT_TRUE(std::none_of(scene->objects.begin(), scene->objects.end(),
                                 [fresh](const std::unique_ptr<SceneObject>& object) { return object.get() == fresh; }));
        EXPECT_EQ(fresh->kind, KindTrapPreview);
        // The new preview remembers the kind just bought, although its own kind is that of a
        // preview, so the same slot can place another trap of that sort.
        EXPECT_EQ(fresh->trapType, c.kind);
        EXPECT_EQ(fresh->program, scene->trapPlacementProgram);
        EXPECT_EQ(fresh->areaModel, scene->sphereModel.get());
        // Contacts are matched to traps by this pointer, so it has to name the new preview and not
        // the trap just placed.
        EXPECT_EQ(fresh->body->getUserPointer(), fresh);
        EXPECT_EQ(fresh->world, scene->physicsWorld->dynamicsWorld);
    }
}
