/*
 * Runs a match frame by frame as a cycle of countdown, spawning and clearing, and settles coins,
 * trap purchases and book throws along the way. start reads the scene's brain, so the brain must
 * exist by then; update goes through its steps in a fixed order. collectPickups notes the brain
 * health that advanceWaves tests for a loss. aliveEnemies rises with each spawn and falls by what
 * the scene's update returns, and a wave is cleared when it reaches zero. The HUD counters are
 * written last.
 */
#include "gameplay/WaveManager.hpp"

#include "audio/Sound.hpp"
#include "base/EnemyTypes.hpp"
#include "base/ModelKey.hpp"
#include "base/Random.hpp"
#include "base/Settings.hpp"
#include "base/TrapTypes.hpp"
#include "gameplay/Brain.hpp"
#include "gameplay/Player.hpp"
#include "hud/Hud.hpp"
#include "scene/Scene.hpp"

namespace {

constexpr float spawnInterval = 1.0f; // seconds between two enemies of a group

// count × health at spawn point, after delay seconds.
SpawnGroup group(int count, int health, int spawnPoint, float delay)
{
    SpawnGroup spawnGroup;
    spawnGroup.count = count;
    spawnGroup.health = health;
    spawnGroup.spawnPoint = spawnPoint;
    spawnGroup.delay = delay;
    return spawnGroup;
}

} // namespace

std::vector<Wave> buildWaveSchedule()
{
    // Delays count from the start of the wave's spawning, not from the previous group, so groups
    // can overlap: the first wave sends two enemies of 5 health to each of the spawn points 0 to
    // 3, starting at about 0, 3, 6 and 9 seconds.
    return {
        {{group(2, 5, 0, 0), group(2, 5, 1, 3), group(2, 5, 2, 6), group(2, 5, 3, 9)}, false},
        {{group(2, 8, 1, 0), group(2, 8, 2, 0), group(2, 8, 0, 6), group(2, 8, 3, 9)}, false},
        {{group(1, 10, 1, 0), group(3, 10, 2, 1), group(3, 10, 1, 4), group(1, 10, 2, 6)}, false},
        {{group(2, 10, 1, 0), group(2, 10, 2, 0), group(2, 10, 0, 1), group(2, 10, 3, 3),
          group(2, 10, 0, 5), group(2, 10, 3, 7)},
         false},
        {{group(1, 100, 0, 0)}, true},
        {{group(2, 11, 3, 0), group(2, 11, 0, 2), group(2, 11, 3, 4), group(2, 11, 0, 6),
          group(2, 11, 2, 6), group(2, 11, 1, 6)},
         false},
        {{group(3, 10, 1, 0), group(7, 10, 2, 2), group(2, 10, 0, 4), group(3, 10, 3, 2)}, false},
        {{group(5, 9, 1, 0), group(5, 9, 2, 0), group(5, 9, 0, 5), group(5, 9, 1, 7), group(5, 9, 2, 7)},
         false},
        {{group(7, 12, 0, 0), group(7, 12, 3, 7), group(5, 12, 1, 0), group(5, 12, 2, 0)}, false},
        {{group(1, 175, 3, 0)}, true},
    };
}

std::string countdownMessage(bool bossWave, float countdown)
{
    const std::string lead = bossWave ? "BOSS in " : "Wave in ";
    // The cast cuts off the fraction, so 4.9 shows as 4 and the last second shows 0.
    return lead + std::to_string(static_cast<int>(countdown));
}

bool advanceSpawnGroups(Wave& wave, float dt, const std::function<void(const SpawnGroup&)>& spawn)
{
    bool pending = false;
    for (SpawnGroup& spawnGroup : wave.groups) {
        if (spawnGroup.spawned >= spawnGroup.count)
            continue;
        // Set before the spawn, so the call that spawns the last enemy still returns true and only
        // the next call reports that nothing is left to spawn.
        pending = true;
        if (spawnGroup.delay > 0.0f) {
            spawnGroup.delay -= dt;
        } else if (spawnGroup.interval > 0.0f) {
            spawnGroup.interval -= dt;
        } else {
            spawn(spawnGroup);
            spawnGroup.spawned += 1;
            spawnGroup.interval = spawnInterval;
        }
    }
    return pending;
}

int healedBrainHealth(int health)
{
    return health + 1 <= fullBrainHealth ? health + 1 : health;
}

bool serveBookThrow(bool requested, float dt, float& throwCooldown, bool& canThrow)
{
    // The cooldown runs down even without a request, and a throw can be served in the same call in
    // which it ends.
    if (!canThrow) {
        throwCooldown -= dt;
        if (throwCooldown <= 0.0f)
            canThrow = true;
    }
    if (!requested || !canThrow)
        return false;
    canThrow = false;
    throwCooldown = bookCooldown;
    return true;
}

bool canBuyTrap(int coins, int price, bool cheatOn)
{
    return coins >= price || cheatOn;
}

WaveManager::WaveManager(Scene* matchScene, Hud* matchHud) : scene(matchScene), hud(matchHud), waves(buildWaveSchedule())
{
}

void WaveManager::start()
{
    brainHealth = scene->brain->health;
    waveState = Countdown;
    countdown = wavePause;
    canThrow = true;
    aliveEnemies = 0;
    currentWave = 0;
}

void WaveManager::update()
{
    collectPickups();
    serveActions();
    advanceWaves();
    // Comes after advanceWaves, so this frame's spawns are already counted when the returned
    // number is subtracted; advanceWaves sees the result in the next frame.
    aliveEnemies -= scene->update();
    writeHud();
}

// Turns what the player touched in the last frame into coins, brain health
// and the kill-all, then notes the brain's health for the lost test.
void WaveManager::collectPickups()
{
    Player& player = *scene->player;
    Sound& sound = *scene->sound;
    const int collected = player.coins;
    coins += collected;
    player.coins = 0;
    // Exactly one money power-up's worth has a sound of its own.
    if (collected == moneyPowerUpValue)
        sound.playEffect(sound.moneySound);
    else if (collected > 0)
        sound.playEffect(sound.coinSound);

    if (player.healthPickup) {
        player.healthPickup = false;
        scene->brain->health = healedBrainHealth(scene->brain->health);
        sound.playEffect(sound.healthSound);
    }
    if (player.killPickup) {
        player.killPickup = false;
        scene->killAllEnemies();
        sound.playEffect(sound.killSound);
    }
    // brainHealth still holds the value noted in the previous frame; overwriting it before this
    // comparison would leave no drop to find.
    if (scene->brain->health < brainHealth)
        sound.playEffect(sound.brainHitSound);
    brainHealth = scene->brain->health;
}

void WaveManager::serveActions()
{
    if (serveBookThrow(throwRequested, frameTime, throwCooldown, canThrow))
        scene->placeObject(ModelBook);

    if (placeRequested) {
        // Cleared before the purchase, so a refused one is not tried again in the next frame.
        placeRequested = false;
        buyTrap();
    }
}

// Places the selected trap; only a trap that was placed costs anything.
void WaveManager::buyTrap()
{
    const TrapType* type = trapTypeInSlot(selectedTrap);
    if (type == nullptr || !canBuyTrap(coins, type->price, cheatMode))
        return;
    if (scene->placeObject(type->modelKey))
        coins -= cheatMode ? 0 : type->price;
}

void WaveManager::advanceWaves()
{
    if (brainHealth <= 0) {
        lost = true;
        return;
    }

    if (waveState == Countdown) {
        const Wave& wave = waves[currentWave];
        hud->message = countdownMessage(wave.isBoss, countdown);
        countdown -= frameTime;
        if (countdown < 0.0f) {
            if (wave.isBoss)
                scene->sound->playBossMusic();
            else
                scene->sound->playBackgroundMusic();
            waveState = Spawning;
            // Points into waves, so that vector must not be resized while the wave runs;
            // advanceSpawnGroups counts down in these very groups.
            activeWave = &waves[currentWave];
        }
    }

    // A separate test, not an else: the frame that ends the countdown also starts spawning and
    // replaces the countdown message.
    if (waveState == Spawning) {
        hud->message = " ";
        const bool pending =
            advanceSpawnGroups(*activeWave, frameTime, [this](const SpawnGroup& group) { spawnEnemyOf(group); });
        if (!pending) {
            countdown = wavePause;
            waveState = Clearing;
        }
    }

    if (waveState == Clearing && aliveEnemies == 0) {
        // Keeps currentWave a valid index: with ten waves it stops at 9, and clearing that one
        // wins the match.
        if (currentWave + 1 < waves.size()) {
            waveState = Countdown;
            currentWave += 1;
        } else {
            won = true;
        }
    }
}

void WaveManager::spawnEnemyOf(const SpawnGroup& group)
{
    const int modelKey = enemyModelKey(currentWave, timeSeededRandom());
    scene->spawnEnemy(modelKey, group.spawnPoint, group.health);
    aliveEnemies += 1;
}

void WaveManager::writeHud()
{
    hud->brainHealth = brainHealth;
    hud->maxBrainHealth = maxBrainHealth;
    hud->coins = coins;
    // currentWave counts from 0, the display from 1.
    hud->wave = static_cast<int>(currentWave) + 1;
    hud->waveCount = static_cast<int>(waves.size());
}
