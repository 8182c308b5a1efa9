// Bench: holds the game against this machine's limit. One run measures the
// heavy frame of wave 9 and the same triangles drawn by the simplest
// programs, a rendered stretch of a defended match, the frames that start a
// hit effect (shader cache warm and off), the simulation at 25, 100 and 1000
// enemies, and the start-up of a bare window and of the real game. It prints
// a table and ends with one `figure <name> <value> <unit>` line per figure.
//
// Usage, from the directory that holds Quillmoor/ (scripts/bench does this):
//   bench [--short] [--only heavy|match|effects|sim|startup]
// --short runs a few frames of each part: a check that the bench still runs.
// --only runs one part (for a profiler, or to repeat one figure).
// The start-up figures run the real game next to this tool (../quillmoor)
// and press Space with xdotool, so the bench needs an X display of its own.

#include "app/Config.hpp"
#include "app/Game.hpp"
#include "app/Input.hpp"
#include "base/ScreenSize.hpp"
#include "base/TrapTypes.hpp"
#include "gameplay/Brain.hpp"
#include "gameplay/Enemy.hpp"
#include "gameplay/WaveManager.hpp"
#include "hud/Hud.hpp"
#include "physics/PhysicsWorld.hpp"
#include "render/Camera.hpp"
#include "render/ParticleSystem.hpp"
#include "render/ScenePasses.hpp"
#include "scene/Scene.hpp"
#include "scene/SceneObject.hpp"
#include "support/FakeInput.hpp"
#include "support/GameProcess.hpp"
#include "support/MatchPlay.hpp"

#include "BoundRenderer.hpp"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <utility>
#include <vector>

namespace {

// How many frames each part runs, full and short.
struct Lengths {
    int heavyFrames = 300;
    int effectFrames = 30;    // frames between two effect starts
    int simFrames = 120;
    int simSettleFrames = 30;
    float matchSeconds = 0.0f; // 0: until wave 3 is cleared
    int startupRuns = 3;
    bool warmUpRuns = true;   // a discarded first run before the warm figures
};

Lengths fullLengths() { return {}; }

Lengths shortLengths()
{
    Lengths lengths;
    lengths.heavyFrames = 5;
    lengths.effectFrames = 3;
    lengths.simFrames = 3;
    lengths.simSettleFrames = 1;
    lengths.matchSeconds = 0.5f;
    lengths.startupRuns = 1;
    lengths.warmUpRuns = false;
    return lengths;
}

double nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double milliseconds(double fromSeconds)
{
    return (nowSeconds() - fromSeconds) * 1000.0;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const std::size_t index = std::min(values.size() - 1, std::size_t(share * double(values.size())));
    return values[index];
}

double median(const std::vector<double>& values)
{
    return percentile(values, 0.5);
}

struct Figure {
    std::string name;
    double value;
    std::string unit;
    std::string meaning;
};

std::vector<Figure> figures;

void addFigure(const std::string& name, double value, const std::string& unit, const std::string& meaning)
{
    figures.push_back({name, value, unit, meaning});
    std::printf("  %-24s %10.3f %-3s %s\n", name.c_str(), value, unit.c_str(), meaning.c_str());
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// The world: traps by the routes, enemies along them.
// ---------------------------------------------------------------------------

// Ten traps, five of each kind, beside the two side lanes and the centre
// lane on the brain's half of the level, where wave 9's enemies reach them
// only towards the end of the measured frames.
void placeWaveNineTraps(Scene& scene)
{
    const glm::vec2 spots[] = {{-14.0f, -20.0f}, {14.0f, -20.0f}, {-14.0f, -12.0f}, {14.0f, -12.0f},
                               {-14.0f, -5.0f},  {14.0f, -5.0f},  {-3.0f, -30.0f},  {3.0f, -30.0f},
                               {-20.0f, -8.0f},  {20.0f, -8.0f}};
    int placed = 0;
    for (const glm::vec2& spot : spots) {
        const int key = placed % 2 == 0 ? ModelSlowTrap : ModelDamageTrap;
        if (placeTrapOnFloor(scene, key, spot))
            placed += 1;
    }
    if (placed != 10)
        std::printf("  note: %d of 10 traps found floor\n", placed);
}

// Damage traps near the four gates: a defended match's enemies die on their
// first stretch.
const glm::vec2 gateTrapSpots[] = {{-3.0f, -66.0f}, {3.0f, -60.0f},  {-14.0f, -66.0f}, {-20.0f, -60.0f},
                                   {14.0f, -66.0f}, {20.0f, -60.0f}, {-3.0f, -50.0f},  {-14.0f, -50.0f},
                                   {14.0f, -50.0f}};

// A point `share` (0 to 1) of the way along a route, and the waypoint it
// heads for.
glm::vec3 alongRoute(const std::vector<glm::vec3>& waypoints, float share, int& segment)
{
    float total = 0.0f;
    for (std::size_t i = 1; i < waypoints.size(); ++i)
        total += glm::distance(waypoints[i - 1], waypoints[i]);
    float left = share * total;
    for (std::size_t i = 1; i < waypoints.size(); ++i) {
        const float length = glm::distance(waypoints[i - 1], waypoints[i]);
        if (left <= length) {
            segment = int(i) - 1;
            return glm::mix(waypoints[i - 1], waypoints[i], left / length);
        }
        left -= length;
    }
    segment = int(waypoints.size()) - 2;
    return waypoints.back();
}

// `count` televisions spread evenly over the four routes, up to 80 % of the
// way to the brain, in three files across each lane.
void spreadEnemies(Scene& scene, int count)
{
    for (int i = 0; i < count; ++i) {
        const int route = i % 4;
        const int onRoute = i / 4;
        const int perRoute = (count + 3) / 4;
        scene.spawnEnemy(ModelTelevision, route, 12);
        auto* enemy = static_cast<Enemy*>(scene.objects.back().get());
        int segment = 0;
        const float share = 0.8f * float(onRoute) / float(std::max(1, perRoute));
        glm::vec3 at = alongRoute(enemy->path.waypoints, share, segment);
        const glm::vec3 next = enemy->path.waypoints[std::size_t(segment) + 1];
        const glm::vec3 along = glm::normalize(glm::vec3(next.x - at.x, 0.0f, next.z - at.z));
        at += glm::vec3(-along.z, 0.0f, along.x) * (2.0f * float(onRoute % 3 - 1));
        const float floor = floorHeightAt(scene, glm::vec2(at.x, at.z));
        if (!std::isnan(floor) && std::fabs(floor - at.y) < 3.0f)
            at.y = floor;
        enemy->path.waypointIndex = segment;
        setBodyWorldMatrix(enemy->body, glm::translate(glm::mat4(1.0f), at + glm::vec3(0.0f, 0.9f, 0.0f)));
    }
}

// ---------------------------------------------------------------------------
// The game as the main loop holds it, with the frame measured in parts.
// ---------------------------------------------------------------------------
struct Match {
    std::unique_ptr<Hud> hud;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<WaveManager> waves;
    FakeInput input; // nobody at the keys, the cursor resting at the window centre
};

bool loadMatch(Match& match)
{
    resetInputState();
    match.input.cursorX = screenWidth / 2;
    match.input.cursorY = screenHeight / 2;
    match.hud = std::make_unique<Hud>();
    if (!match.hud->load())
        return false;
    match.scene = std::make_unique<Scene>();
    if (!match.scene->load())
        return false;
    match.waves = std::make_unique<WaveManager>(match.scene.get(), match.hud.get());
    match.waves->start();
    // The match is past the title, as in the game.
    match.hud->releaseTitlePicture();
    return true;
}

// The input step of a frame with nobody at the keys: the clock advances one
// physics step a frame.
void stepInput(Match& match)
{
    match.input.now += frameStep;
    processInput(match.input);
}

// The updates of one frame: the input step and the wave manager with the
// scene update.
void simulate(Match& match)
{
    stepInput(match);
    match.waves->update();
}

// Scene render and HUD, finished.
void render(Match& match)
{
    match.scene->render();
    match.hud->draw();
    glFinish();
}

void present()
{
    glfwSwapBuffers(glfwGetCurrentContext());
    glfwPollEvents();
}

struct FrameTimes {
    double frame = 0.0;
    double sim = 0.0;
    double render = 0.0;
};

// One whole frame as the main loop runs a Playing frame; `beforeUpdate` runs
// between the input step and the update (where the bench asks for effects).
template <typename BeforeUpdate>
FrameTimes runFrame(Match& match, BeforeUpdate beforeUpdate)
{
    FrameTimes times;
    const double start = nowSeconds();
    stepInput(match);
    beforeUpdate();
    match.waves->update();
    times.sim = milliseconds(start);
    const double renderStart = nowSeconds();
    render(match);
    times.render = milliseconds(renderStart);
    present();
    times.frame = milliseconds(start);
    return times;
}

// ---------------------------------------------------------------------------
// Where the frame goes: the passes of the wave-9 frame one by one, each
// finished on its own, with the simplest programs' passes beside them.
// ---------------------------------------------------------------------------

// Milliseconds of `draw`, finished, as a median over `frames` repetitions;
// `issued` gets the median time to hand the work to the GL, unfinished.
template <typename Draw>
double timedPass(int frames, Draw draw, double* issued = nullptr)
{
    std::vector<double> total, handed;
    for (int i = 0; i < frames; ++i) {
        glFinish();
        const double start = nowSeconds();
        draw();
        handed.push_back(milliseconds(start));
        glFinish();
        total.push_back(milliseconds(start));
    }
    if (issued != nullptr)
        *issued = median(handed);
    return median(total);
}

// The passes of the frame the scene last rendered, one by one.
void analyseFrame(Match& match, BoundRenderer& bound, int frames)
{
    Scene& scene = *match.scene;
    const glm::mat4 projection = scene.camera->projection();
    const glm::mat4 view = scene.camera->view();
    double mainIssued = 0.0;
    const double shadow = timedPass(frames, [&] { renderShadowPass(*scene.shadowMap, scene.objects); });
    const double main = timedPass(
        frames,
        [&] {
            renderMainPass(projection, view, *scene.shadowMap, *scene.skybox, scene.objects, scene.selectedPreview());
        },
        &mainIssued);
    const double effects = timedPass(frames, [&] {
        for (const std::unique_ptr<ParticleSystem>& effect : scene.particleSystems)
            effect->renderEffect(0.0f);
    });
    const double hud = timedPass(frames, [&] { match.hud->draw(); });
    const double swap = timedPass(frames, [] { present(); });
    const double boundShadow = timedPass(frames, [&] { bound.drawShadowPass(scene); });
    const double boundMain = timedPass(frames, [&] { bound.drawMainPass(scene, 0); });
    SingleSampleTarget singleSample;
    const double boundSingle = timedPass(frames, [&] { bound.drawMainPass(scene, singleSample.framebuffer); });
    std::printf("  where the wave-9 frame goes (ms, each part finished on its own):\n"
                "    shadow pass %.2f (simplest program %.2f)\n"
                "    main pass %.2f, of which %.2f to hand the draws to the GL (simplest program %.2f, "
                "without multisampling %.2f)\n"
                "    effects %.2f, HUD %.2f, buffer swap %.2f\n",
                shadow, boundShadow, main, mainIssued, boundMain, boundSingle, effects, hud, swap);
}

// ---------------------------------------------------------------------------
// Wave 9 at its peak: all 24 enemies out on the four routes, ten traps, the
// player on the brain looking along the centre lane.
// ---------------------------------------------------------------------------
bool setUpWaveNinePeak(Match& match)
{
    if (!loadMatch(match))
        return false;
    Scene& scene = *match.scene;
    WaveManager& waves = *match.waves;
    placeWaveNineTraps(scene);
    // Updates only until the wave has sent its last enemy.
    waves.currentWave = 8;
    waves.waveState = Spawning;
    waves.activeWave = &waves.waves[8];
    while (waves.waveState == Spawning)
        simulate(match);
    // The player stood still on the brain, facing the centre lane, all along.
    scene.brain->health = fullBrainHealth;
    waves.brainHealth = fullBrainHealth;
    return countEnemies(scene) > 0;
}

glm::vec3 firstEnemyHitPoint(const Scene& scene)
{
    for (const std::unique_ptr<SceneObject>& object : scene.objects) {
        if (object->kind == KindEnemy || object->kind == KindBoss)
            return glm::vec3(object->modelMatrix * glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    }
    return glm::vec3(0.0f, 1.0f, -20.0f);
}

// Asks for a hit effect in the frame about to update, as a hit would.
void requestEffect(int kind, const glm::vec3& at)
{
    effectRequested = true;
    effectKind = kind;
    effectPosition = at;
}

struct EffectRatios {
    double explosion = NAN;
    double smoke = NAN;
};

// The frame that starts the first explosion and the one that starts the first
// smoke of this process, each against the median of the frames around them.
EffectRatios measureEffectStarts(Match& match, const Lengths& lengths)
{
    std::vector<double> quiet;
    double explosionFrame = NAN;
    double smokeFrame = NAN;
    const int frames = 3 * lengths.effectFrames;
    for (int i = 0; i < frames; ++i) {
        const bool explosion = i == lengths.effectFrames;
        const bool smoke = i == 2 * lengths.effectFrames;
        const glm::vec3 hit = firstEnemyHitPoint(*match.scene);
        const FrameTimes times = runFrame(match, [&] {
            if (explosion)
                requestEffect(0, hit);
            if (smoke)
                requestEffect(1, glm::vec3(0.0f, 1.2f, -2.6f));
        });
        if (explosion)
            explosionFrame = times.frame;
        else if (smoke)
            smokeFrame = times.frame;
        else
            quiet.push_back(times.frame);
    }
    const double typical = median(quiet);
    return {explosionFrame / typical, smokeFrame / typical};
}

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The heavy frame: 300 frames of the wave-9 peak with at least three effects
// alive, each followed by the same triangles drawn by the simplest programs.
void measureHeavyFrame(Match& match, const Lengths& lengths)
{
    BoundRenderer bound;
    std::vector<double> frames, sims, renders, bounds;
    int effectsSeen = 0;
    const int enemiesAtStart = countEnemies(*match.scene);
    for (int i = 0; i < lengths.heavyFrames; ++i) {
        const bool needEffect = match.scene->particleSystems.size() < 3;
        const glm::vec3 hit = firstEnemyHitPoint(*match.scene);
        const FrameTimes times = runFrame(match, [&] {
            if (needEffect)
                requestEffect(0, hit);
        });
        frames.push_back(times.frame);
        sims.push_back(times.sim);
        renders.push_back(times.render);
        effectsSeen += int(match.scene->particleSystems.size());
        const double boundStart = nowSeconds();
        bound.draw(*match.scene);
        glFinish();
        bounds.push_back(milliseconds(boundStart));
    }
    const double residentMegabytes = peakResidentMegabytes();
    const int trianglesOfLastFrame = triangleCount;
    analyseFrame(match, bound, std::max(2, lengths.heavyFrames / 10));
    std::printf("  wave-9 peak: %d enemies at the start, %d at the end, %.1f effects alive on average, "
                "%d triangles a frame\n",
                enemiesAtStart, countEnemies(*match.scene), double(effectsSeen) / lengths.heavyFrames, trianglesOfLastFrame);

    const double renderMedian = median(renders);
    const double boundMedian = median(bounds);
    addFigure("frame_ms_median", median(frames), "ms", "whole frame: input, update, render, HUD, swap");
    addFigure("frame_ms_p99", percentile(frames, 0.99), "ms", "99th percentile of the same frames");
    addFigure("sim_ms_median", median(sims), "ms", "input step and wave manager with scene update");
    addFigure("render_ms_median", renderMedian, "ms", "scene render + HUD + glFinish");
    addFigure("bound_ms_median", boundMedian, "ms", "same triangles, simplest programs, same passes");
    addFigure("frame_to_bound", renderMedian / boundMedian, "x", "render median / bound median");
    addFigure("rss_peak_mb", residentMegabytes, "MB", "peak resident memory of the heavy-frame run");
}

// ---------------------------------------------------------------------------
// A rendered match, waves 1 to 3, defended by damage traps by the gates in
// cheat mode, with the countdowns cut to two seconds.
// ---------------------------------------------------------------------------
struct FrameEvents {
    std::size_t effects = 0;
    int enemies = 0;
    std::size_t objects = 0;
    int coins = 0;
    int traps = 0;
};

FrameEvents eventsOf(const Match& match)
{
    FrameEvents events;
    events.effects = match.scene->particleSystems.size();
    events.enemies = countEnemies(*match.scene);
    events.objects = match.scene->objects.size();
    events.coins = match.waves->coins;
    for (const std::unique_ptr<SceneObject>& object : match.scene->objects)
        events.traps += findTrapType(object->kind) != nullptr ? 1 : 0;
    return events;
}

// What happened in a frame, read from what changed over it.
std::string describeFrame(const FrameEvents& before, const FrameEvents& after, bool effectStarted)
{
    std::string what;
    auto add = [&what](const char* event) { what += what.empty() ? event : std::string(", ") + event; };
    if (effectStarted)
        add("an effect start");
    if (after.enemies > before.enemies)
        add("a spawn");
    if (after.enemies < before.enemies)
        add("an enemy removed");
    if (after.coins != before.coins)
        add("a pick-up");
    if (after.traps > before.traps)
        add("a trap placement");
    return what.empty() ? "nothing in particular" : what;
}

struct WorstFrame {
    FrameTimes times;
    int index = 0; // 1 for the match's first frame
    std::string what;
};

// Keeps the match's slowest frames, slowest first, for the table.
void keepWorst(std::vector<WorstFrame>& worst, WorstFrame frame)
{
    constexpr std::size_t kept = 5;
    const auto at = std::find_if(worst.begin(), worst.end(),
                                 [&](const WorstFrame& other) { return frame.times.frame > other.times.frame; });
    if (at == worst.end() && worst.size() >= kept)
        return;
    worst.insert(at, std::move(frame));
    if (worst.size() > kept)
        worst.pop_back();
}

void measureMatch(const Lengths& lengths)
{
    Match match;
    if (!loadMatch(match)) {
        std::printf("  the match did not load\n");
        return;
    }
    cheatMode = true;
    match.waves->wavePause = 2.0f;
    match.waves->countdown = 2.0f;

    std::vector<double> frames;
    std::vector<WorstFrame> worstFrames; // the slowest, slowest first
    std::size_t nextTrap = 0;
    const float seconds = lengths.matchSeconds > 0.0f ? lengths.matchSeconds : 600.0f;
    const int maxFrames = int(seconds / frameStep);
    for (int i = 0; i < maxFrames && match.waves->currentWave < 3 && !match.waves->lost; ++i) {
        // The traps go down one every ten frames at the start, as a player places them.
        const bool placeTrap = i % 10 == 0 && nextTrap < std::size(gateTrapSpots);
        const FrameEvents before = eventsOf(match);
        const ParticleSystem* newestEffect =
            match.scene->particleSystems.empty() ? nullptr : match.scene->particleSystems.back().get();
        const FrameTimes times = runFrame(match, [&] {
            if (placeTrap) {
                placeTrapOnFloor(*match.scene, ModelDamageTrap, gateTrapSpots[nextTrap]);
                nextTrap += 1;
            }
        });
        const bool effectStarted =
            !match.scene->particleSystems.empty() && match.scene->particleSystems.back().get() != newestEffect;
        frames.push_back(times.frame);
        keepWorst(worstFrames, {times, int(frames.size()), describeFrame(before, eventsOf(match), effectStarted)});
    }
    cheatMode = false;
    const double worst = worstFrames.empty() ? 0.0 : worstFrames.front().times.frame;
    const std::string worstWhat = worstFrames.empty() ? "none" : worstFrames.front().what;
    std::printf("  match: %zu frames (%.0f s of play), reached wave %u%s; worst frame: %s\n", frames.size(),
                frames.size() * frameStep, match.waves->currentWave + 1, match.waves->lost ? ", lost" : "",
                worstWhat.c_str());
    for (const WorstFrame& frame : worstFrames)
        std::printf("    frame %d: %.1f ms (updates %.2f, render %.1f): %s\n", frame.index, frame.times.frame,
                    frame.times.sim, frame.times.render, frame.what.c_str());
    addFigure("match_ms_p50", median(frames), "ms", "median frame of the match");
    addFigure("match_ms_p99", percentile(frames, 0.99), "ms", "99th percentile frame of the match");
    addFigure("match_worst_ms", worst, "ms", "worst frame: " + worstWhat);
}

// ---------------------------------------------------------------------------
// The simulation alone at 25, 100 and 1000 enemies spread over the routes.
// ---------------------------------------------------------------------------
void measureSimulationScale(const Lengths& lengths)
{
    for (const int enemies : {25, 100, 1000}) {
        Match match;
        if (!loadMatch(match)) {
            std::printf("  the scene did not load\n");
            return;
        }
        placeWaveNineTraps(*match.scene);
        spreadEnemies(*match.scene, enemies);
        std::vector<double> sims;
        for (int i = 0; i < lengths.simSettleFrames + lengths.simFrames; ++i) {
            const double start = nowSeconds();
            stepInput(match);
            match.scene->update();
            if (i >= lengths.simSettleFrames)
                sims.push_back(milliseconds(start));
        }
        addFigure("sim_ms_" + std::to_string(enemies), median(sims), "ms",
                  "input step and scene update, " + std::to_string(enemies) + " enemies, 10 traps, no render");
    }
}

// ---------------------------------------------------------------------------
// Start-up, in child processes: the bare window, and the real game.
// ---------------------------------------------------------------------------
std::string selfPath()
{
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// The environment of every child: no debug GL context (the harness asks for
// one by default, and a player's game has none), and the shader cache off
// when asked, as on a player's first run.
std::vector<std::pair<std::string, std::string>> childEnvironment(bool shaderCacheOff)
{
    std::vector<std::pair<std::string, std::string>> environment = {{"QUILLMOOR_GL_DEBUG", "0"}};
    if (shaderCacheOff)
        environment.emplace_back("MESA_SHADER_CACHE_DISABLE", "true");
    return environment;
}

// This bench again, in the project root, in the child mode `arguments` name.
GameStart benchChild(const std::vector<std::string>& arguments, bool shaderCacheOff)
{
    return {selfPath(), std::filesystem::current_path().string(), childEnvironment(shaderCacheOff), arguments};
}

// The rest of the first line of `text` that starts with `prefix`; empty when
// there is none.
std::string lineAfter(const std::string& text, const std::string& prefix)
{
    const std::size_t found = text.find(prefix);
    if (found == std::string::npos)
        return "";
    const std::size_t rest = found + prefix.size();
    return text.substr(rest, text.find('\n', rest) - rest);
}

// The bare window's child mode: GLFW and GLEW with the game's hints, one
// clear and one swap, then the moment of its first frame on standard output.
int runBareWindow()
{
    Config config;
    Game game(config);
    screenWidth = game.width;
    screenHeight = game.height;
    game.init();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(game.window);
    glFinish();
    std::printf("first frame at %.6f\n", nowSeconds());
    std::fflush(stdout);
    glfwTerminate();
    return 0;
}

double bareWindowSeconds()
{
    const double start = nowSeconds();
    GameProcess child(benchChild({"--bare-window"}, false), false);
    child.waitForExit(30.0);
    const std::string shownAt = lineAfter(child.standardOutput(), "first frame at ");
    return shownAt.empty() ? NAN : std::atof(shownAt.c_str()) - start;
}

struct StartTimes {
    double title = NAN;
    double playable = NAN;
};

// The real game from process start, without a config.txt as on a first
// run: the first presented title picture, and the first presented frame of
// the match, with Space pressed and released as soon as the title shows and
// the rest loads (the press waits in the event queue). Read from the trace
// lines the game writes after those swaps.
StartTimes gameStartSeconds(bool shaderCacheOff)
{
    constexpr double timeoutSeconds = 90.0;
    const double start = nowSeconds();
    GameProcess game(std::nullopt, GameLaunch{{}, childEnvironment(shaderCacheOff)});
    StartTimes times;
    if (!game.waitForTrace("Title picture shown.", timeoutSeconds))
        return times;
    times.title = nowSeconds() - start;
    game.tapKey("space");
    if (game.waitForTrace("Match playable.", timeoutSeconds))
        times.playable = nowSeconds() - start;
    return times;
}

void measureStartUp(const Lengths& lengths)
{
    // One run of each first, so that the warm figures meet a warm shader cache.
    if (lengths.warmUpRuns) {
        bareWindowSeconds();
        gameStartSeconds(false);
    }
    std::vector<double> window, titleWarm, playableWarm, titleCold, playableCold;
    for (int i = 0; i < lengths.startupRuns; ++i) {
        window.push_back(bareWindowSeconds());
        const StartTimes warm = gameStartSeconds(false);
        titleWarm.push_back(warm.title);
        playableWarm.push_back(warm.playable);
        const StartTimes cold = gameStartSeconds(true);
        titleCold.push_back(cold.title);
        playableCold.push_back(cold.playable);
    }
    addFigure("window_s", median(window), "s", "bare window to its first frame");
    addFigure("title_s_warm", median(titleWarm), "s", "start to the title picture, shader cache warm");
    addFigure("title_s_cold", median(titleCold), "s", "the same with the shader cache off");
    addFigure("playable_s_warm", median(playableWarm), "s", "start to the first match frame, cache warm");
    addFigure("playable_s_cold", median(playableCold), "s", "the same with the shader cache off");
}

// The effect-start child mode: the wave-9 peak, then the effect starts; prints
// both ratios on standard output for the parent.
int runEffectStarts(const Lengths& lengths)
{
    Match match;
    if (!setUpWaveNinePeak(match))
        return 1;
    const EffectRatios ratios = measureEffectStarts(match, lengths);
    std::printf("ratios %.6f %.6f\n", ratios.explosion, ratios.smoke);
    std::fflush(stdout);
    return 0;
}

EffectRatios effectStartsInChild(bool shaderCacheOff, bool shortRun)
{
    std::vector<std::string> arguments = {"--effect-starts"};
    if (shortRun)
        arguments.push_back("--short");
    GameProcess child(benchChild(arguments, shaderCacheOff), false);
    child.waitForExit(300.0);
    EffectRatios ratios;
    const std::string values = lineAfter(child.standardOutput(), "ratios ");
    if (!values.empty())
        std::sscanf(values.c_str(), "%lf %lf", &ratios.explosion, &ratios.smoke);
    return ratios;
}

void measureEffectStartsBothWays(const Lengths& lengths, bool shortRun)
{
    // The first run puts the effect programs into the shader cache.
    if (lengths.warmUpRuns)
        effectStartsInChild(false, shortRun);
    const EffectRatios warm = effectStartsInChild(false, shortRun);
    const EffectRatios cold = effectStartsInChild(true, shortRun);
    std::printf("  effect start / median frame: explosion %.2f warm, %.2f cold; smoke %.2f warm, %.2f cold\n",
                warm.explosion, cold.explosion, warm.smoke, cold.smoke);
    addFigure("effect_start_warm_ratio", std::max(warm.explosion, warm.smoke), "x",
              "worse effect-start frame / median frame, cache warm");
    addFigure("effect_start_cold_ratio", std::max(cold.explosion, cold.smoke), "x",
              "the same with the shader cache off");
}

void openGameWindow()
{
    Config config;
    static Game game(config);
    screenWidth = game.width;
    screenHeight = game.height;
    game.init();
}

} // namespace

int main(int argc, char** argv)
{
    bool shortRun = false;
    std::string mode;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--short")
            shortRun = true;
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else
            mode = arg;
    }
    const auto runs = [&only](const char* part) { return only.empty() || only == part; };
    const Lengths lengths = shortRun ? shortLengths() : fullLengths();

    if (mode == "--bare-window")
        return runBareWindow();
    openGameWindow();
    if (mode == "--effect-starts")
        return runEffectStarts(lengths);
    if (!mode.empty()) {
        std::fprintf(stderr, "usage: bench [--short] [--only heavy|match|effects|sim|startup]\n");
        return 2;
    }

    std::printf("Quillmoor bench%s: %dx%d window, the game's own hints\n", shortRun ? " (short)" : "", screenWidth,
                screenHeight);
    if (runs("heavy")) {
        Match match;
        if (!setUpWaveNinePeak(match)) {
            std::fprintf(stderr, "the scene did not load; run from the project root\n");
            return 1;
        }
        measureHeavyFrame(match, lengths);
    }
    if (runs("match"))
        measureMatch(lengths);
    if (runs("effects"))
        measureEffectStartsBothWays(lengths, shortRun);
    if (runs("sim"))
        measureSimulationScale(lengths);
    if (runs("startup"))
        measureStartUp(lengths);

    std::printf("\n");
    for (const Figure& figure : figures)
        std::printf("figure %s %.4f %s\n", figure.name.c_str(), figure.value, figure.unit.c_str());
    glfwTerminate();
    return 0;
}
