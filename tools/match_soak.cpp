// Plays whole simulated matches one after another in one process, each on a
// freshly loaded scene and HUD that are torn down again, and draws a frame of
// the scene and the HUD every few updates, so that growth on the GL and HUD
// side shows as well as in the world. Reads the resident memory after each
// match: after a warm-up round that is not counted, the first round (one
// match of each kind) gives each kind its figure, and from the second round
// on a match that ends with more resident memory than its kind's figure plus
// the allowed growth fails the soak, unless one of up to two more rounds,
// played at the end, holds where the round before it ended (the growth came
// once). tools/soak runs it in the release build, with the game's allocator
// settings.
//   match_soak [--updates N] [--keep KIB] [MATCHES]   (run from the project root)
//   MATCHES       matches to play, 20 by default
//   --updates N   ends each match after at most N updates (a short soak)
//   --keep KIB    keeps KIB of memory after every match on purpose, a small
//                 leak that the check has to catch (the soak's own test)

#include "app/Input.hpp"
#include "base/Platform.hpp"
#include "base/ScreenSize.hpp"
#include "gameplay/WaveManager.hpp"
#include "hud/Hud.hpp"
#include "scene/Scene.hpp"
#include "support/GlContext.hpp"
#include "support/MatchPlay.hpp"

#include <GLFW/glfw3.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define QUILLMOOR_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace {

// How much more resident memory a match may end with than the first match
// of its kind. What a match leaves behind without any leak (the allocators'
// and the driver's caches settling) stays below this (up to 1.3 MiB seen
// between two matches of one kind); a few hundred KiB kept by every match
// pass it within a round (2 MiB for 500 KiB a match).
constexpr long allowedGrowthKib = 1536;
// Ten frames a second of match time, drawn small: the soak looks for memory
// that every frame keeps, not at pixels, and a window of this size keeps the
// drawing to a few minutes a round on a software renderer.
constexpr int updatesPerDrawnFrame = 6;
constexpr int drawnWidth = 320;
constexpr int drawnHeight = 240;

// The four kinds of match, played in turn: defended with damage traps or
// left open, with cheat mode on or off. The defended match in cheat mode is
// the only one won. Each kind holds memory of its own (an open match keeps
// more enemies alive at once than the won one ever does), so each match is
// compared with the first of its kind.
struct MatchKind {
    bool defended;
    bool cheat;
};
constexpr MatchKind matchKinds[] = {{true, true}, {false, false}, {true, false}, {false, true}};
constexpr int kindCount = int(std::size(matchKinds));

struct SoakOptions {
    int matches = 20;
    int updateLimit = 0; // 0: each match plays to its end
    long keptKibPerMatch = 0;
};

// Hands the memory the allocator keeps free (and, in the sanitized build,
// what it holds back to catch use after free) back to the system, so that
// the resident memory that is read next is what the process still uses, not
// what the allocator happened to keep at that moment.
void releaseFreeMemory()
{
#ifdef QUILLMOOR_SANITIZER_ALLOCATOR
    __sanitizer_purge_allocator();
#else
    malloc_trim(0);
#endif
}

// The bytes the program holds in allocated blocks, in kibibytes: beside the
// resident memory it tells growth of the program's own data from growth of
// everything else (the driver's mappings, the allocators' own tables).
long heapInUseKib()
{
#ifdef QUILLMOOR_SANITIZER_ALLOCATOR
    return long(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 heap = mallinfo2();
    return long((heap.uordblks + heap.hblkhd) / 1024);
#endif
}

// A field of /proc/self/status in kibibytes ("VmRSS", "VmHWM").
long statusKib(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

double mib(long kib)
{
    return kib / 1024.0;
}

const char* outcomeOf(const WaveManager& waves)
{
    return waves.won ? "won" : waves.lost ? "lost" : "unfinished";
}

// Memory kept on purpose (--keep): touched, so that it is resident, and
// reachable, so that the leak checker leaves it to the soak's own check.
std::vector<std::vector<char>> keptOnPurpose;

// One frame as the game draws it while a match runs.
void drawMatchFrame(Scene& scene, Hud& hud)
{
    scene.render();
    hud.draw();
    glfwSwapBuffers(sharedGlWindow());
}

// The won or lost screen the match ends on.
void drawEndFrame(Scene& scene, Hud& hud, const WaveManager& waves)
{
    scene.render();
    hud.drawEndScreen(waves.won ? 1.0f : 0.0f);
    glfwSwapBuffers(sharedGlWindow());
}

// Loads a scene and the HUD, plays one match of the kind on them, drawing
// as it goes, and tears everything down. False when the content does not
// load or the traps cannot be placed.
bool playOneMatch(const MatchKind& kind, int number, const SoakOptions& options)
{
    resetInputState();
    screenWidth = drawnWidth;
    screenHeight = drawnHeight;
    auto scene = std::make_unique<Scene>();
    auto hud = std::make_unique<Hud>();
    if (!scene->load() || !hud->load()) {
        std::fprintf(stderr, "match %d: the real content did not load\n", number);
        return false;
    }
    if (kind.defended && placeDefendingTraps(*scene) != defendingTrapCount) {
        std::fprintf(stderr, "match %d: the damage traps could not be placed\n", number);
        return false;
    }
    cheatMode = kind.cheat;
    auto waves = std::make_unique<WaveManager>(scene.get(), hud.get());
    waves->start();
    const int fullLength = kind.defended ? wonMatchFrameLimit : lostMatchFrameLimit;
    const int updates = options.updateLimit > 0 ? std::min(options.updateLimit, fullLength) : fullLength;
    const MatchRecord record = playMatch(*waves, *scene, updates, [&](int played) {
        if (played % updatesPerDrawnFrame == 0)
            drawMatchFrame(*scene, *hud);
    });
    drawEndFrame(*scene, *hud, *waves);
    std::printf("match %2d: %-8s %-10s cheat %-3s %5.0f s in wave %2u, %3d regular and %d boss out",
                number, kind.defended ? "defended" : "open", outcomeOf(*waves), kind.cheat ? "on" : "off",
                record.frames * frameStep, waves->currentWave + 1, record.regularsRemoved,
                record.bossesRemoved);
    waves.reset();
    scene.reset();
    hud.reset();
    if (options.keptKibPerMatch > 0)
        keptOnPurpose.emplace_back(std::size_t(options.keptKibPerMatch) * 1024, char(1));
    return true;
}

// Plays one match of the kind and reads the resident memory it leaves, once
// the allocator has handed back what it keeps free; -1 when the match could
// not be played. Prints the match's line without its end.
long playAndMeasure(const MatchKind& kind, int number, const SoakOptions& options)
{
    if (!playOneMatch(kind, number, options))
        return -1;
    releaseFreeMemory();
    const long resident = statusKib("VmRSS");
    if (number > 0)
        std::printf("; heap %.2f MiB, resident %.1f MiB", mib(heapInUseKib()), mib(resident));
    return resident;
}

// What the soak has seen of one kind of match: its figure from the first
// round, and the matches after it that ended too far above.
struct KindRecord {
    long figure = 0;
    long latest = 0;
    long largestGrowth = 0;
    int grownMatches = 0;

    void measured(long resident, bool firstRound)
    {
        latest = resident;
        if (firstRound) {
            figure = resident;
            return;
        }
        const long growth = resident - figure;
        largestGrowth = std::max(largestGrowth, growth);
        const bool tooMuch = growth > allowedGrowthKib;
        grownMatches += tooMuch ? 1 : 0;
        std::printf(", %+.2f MiB on the first of its kind%s", mib(growth), tooMuch ? ": GREW" : "");
    }

    // A match of an extra round: whether it ended within the allowed growth
    // of the kind's match before it.
    bool heldOnLatest(long resident)
    {
        const long growth = resident - latest;
        latest = resident;
        const bool held = growth <= allowedGrowthKib;
        std::printf(", %+.2f MiB on the last of its kind%s\n", mib(growth), held ? "" : ": GREW AGAIN");
        return held;
    }
};

bool readOptions(int argc, char** argv, SoakOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--updates") == 0 && hasValue)
            options.updateLimit = int(std::strtol(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--keep") == 0 && hasValue)
            options.keptKibPerMatch = std::strtol(argv[++i], nullptr, 10);
        else
            options.matches = int(std::strtol(argv[i], nullptr, 10));
    }
    return options.matches >= 1 && options.updateLimit >= 0 && options.keptKibPerMatch >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    prepareProcess();
    SoakOptions options;
    if (!readOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: match_soak [--updates N] [--keep KIB] [MATCHES]\n");
        return 2;
    }
    if (sharedGlWindow() == nullptr) {
        std::fprintf(stderr, "no GL 3.3 core context (is DISPLAY set?)\n");
        return 1;
    }

    // One match of each kind first, not counted: what the process keeps for
    // good once it has played them (the driver's compiled programs and
    // caches, the allocators' own tables) is then in every figure.
    SoakOptions warmUp = options;
    warmUp.keptKibPerMatch = 0;
    for (const MatchKind& kind : matchKinds) {
        if (playAndMeasure(kind, 0, warmUp) < 0)
            return 1;
        std::printf(" (warm-up)\n");
    }

    KindRecord records[kindCount];
    for (int number = 1; number <= options.matches; ++number) {
        const int kind = (number - 1) % kindCount;
        const long resident = playAndMeasure(matchKinds[kind], number, options);
        if (resident < 0)
            return 1;
        records[kind].measured(resident, number <= kindCount);
        std::printf("\n");
        std::fflush(stdout);
    }

    int grown = 0;
    for (const KindRecord& record : records)
        grown += record.grownMatches;

    // Memory that every match keeps grows in every round. The process also
    // settles once more now and then (some 24 MiB after one match or
    // another, and never again), and the rounds after that hold: the match
    // of each kind ends where the one before it did. Once the soak has seen
    // growth it plays on, a round at a time, two rounds at most (the round
    // after a step still shows it for the kinds played before it); a round
    // that holds shows the growth came once, and it is not counted.
    int number = options.matches;
    for (int extraRound = 0; grown > 0 && extraRound < 2; ++extraRound) {
        bool held = true;
        for (int kind = 0; kind < kindCount; ++kind) {
            const long resident = playAndMeasure(matchKinds[kind], ++number, options);
            if (resident < 0)
                return 1;
            held = records[kind].heldOnLatest(resident) && held;
            std::fflush(stdout);
        }
        if (held) {
            std::printf("the last round held: the growth came once and is not counted\n");
            grown = 0;
        }
    }

    std::printf("%d matches, peak %.1f MiB. Resident after the first match of each kind and the largest growth "
                "on it later:\n",
                number, mib(statusKib("VmHWM")));
    for (int kind = 0; kind < std::min(kindCount, options.matches); ++kind) {
        std::printf("  %-8s cheat %-3s %.1f MiB, %+.2f MiB\n", matchKinds[kind].defended ? "defended" : "open",
                    matchKinds[kind].cheat ? "on" : "off", mib(records[kind].figure), mib(records[kind].largestGrowth));
    }
    if (options.matches <= kindCount)
        std::printf("One round only: nothing compared; a second round compares each match with its kind's.\n");
    if (grown > 0)
        std::printf("GREW: %d matches ended more than %.1f MiB over the first of their kind\n", grown,
                    mib(allowedGrowthKib));
    else
        std::printf("no growth of more than %.1f MiB a round counted\n", mib(allowedGrowthKib));
    return grown > 0 ? 1 : 0;
}
