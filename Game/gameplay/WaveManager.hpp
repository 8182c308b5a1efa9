#pragma once

#include <functional>
#include <string>
#include <vector>

class Scene;
class Hud;

// Enemies that one wave sends from one spawn point, one per second.
struct SpawnGroup {
    int count = 0;         // enemies the group spawns
    int spawned = 0;       // enemies spawned so far
    int health = 0;        // of each enemy; above 20 makes it a boss
    int spawnPoint = 0;    // 0 to 3
    float delay = 0.0f;    // seconds from the start of the spawning phase to the first enemy
    float interval = 0.0f; // seconds left until the group's next enemy
};

struct Wave {
    std::vector<SpawnGroup> groups; // processed in this order
    bool isBoss = false;
};

enum WaveState : int {
    Countdown = 0, // the HUD counts down to the next wave
    Spawning = 1,  // the groups spawn their enemies
    Clearing = 2,  // every enemy is out; waiting until all of them are gone
};

constexpr float bookCooldown = 0.5f; // seconds between two thrown books
constexpr int fullBrainHealth = 20;

// The match's ten waves, numbered from 1 on the HUD.
std::vector<Wave> buildWaveSchedule();

// The countdown line: "Wave in " or "BOSS in " and the whole seconds left,
// truncated toward zero.
std::string countdownMessage(bool bossWave, float countdown);

// One frame of a wave's spawning phase. Each group that still has enemies to
// spawn first runs down its delay, then its interval, and when both are out
// spawns one enemy and waits a second. Returns false when no group had an
// enemy left to spawn at the start of the frame: the wave is fully out.
bool advanceSpawnGroups(Wave& wave, float dt, const std::function<void(const SpawnGroup&)>& spawn);

// The brain's health after a health power-up: one more, but never above full.
int healedBrainHealth(int health);

// The book cooldown for one frame: runs the cooldown down while throwing is
// blocked, then serves a throw request when it may. True when a book is to be
// thrown now; that blocks throwing for bookCooldown seconds.
bool serveBookThrow(bool requested, float dt, float& throwCooldown, bool& canThrow);

// A trap may be bought with at least its price in coins, or for free in cheat mode.
bool canBuyTrap(int coins, int price, bool cheatOn);

// Runs the match: the wave schedule with its countdowns and spawns, the
// player's coins, pick-ups and requests, and the won and lost outcome.
class WaveManager {
public:
    WaveManager(Scene* matchScene, Hud* matchHud);

    // Reads the brain's health and arms the first countdown.
    void start();
    // One frame of the match, the scene's update included.
    void update();

    int coins = 10;
    int brainHealth = 0;      // the brain's health as seen at the last update
    int maxBrainHealth = fullBrainHealth;
    Scene* scene;             // not owned
    Hud* hud;                 // not owned
    float countdown = 0.0f;   // seconds until the next wave starts
    float throwCooldown = 0.0f; // seconds until the next book may be thrown
    bool canThrow = true;
    float wavePause = 10.0f;  // seconds of every countdown
    int waveState = Countdown;
    int aliveEnemies = 0;     // spawned and not yet removed
    std::vector<Wave> waves;
    unsigned int currentWave = 0; // index into waves
    Wave* activeWave = nullptr;   // the wave being spawned
    bool won = false;
    bool lost = false;

private:
    void collectPickups();
    void serveActions();
    void buyTrap();
    void advanceWaves();
    void spawnEnemyOf(const SpawnGroup& group);
    void writeHud();
};
