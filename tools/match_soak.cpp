// Plays whole simulated matches one after another in one process, each on a
// freshly loaded scene and HUD that are torn down again, and draws a frame of
// the scene and the HUD every few updates, so that growth on the GL and HUD
// side shows as well as in the world. After each match it reads the heap in
// use (exact, from the allocator) and the resident memory. A warm-up round
// (one match of each kind) is not counted; over the counted matches each
// figure's trend is fitted (a level per kind, one slope, and at most one
// step where the process settled higher once; a few readings that lack the
// some 24 MiB it holds after most matches set aside), and the soak fails when the
// slope, every kind together or any kind alone, lies further above zero than
// a sound build's noise lets it. When it does, up to two more rounds are
// played and the trend is fitted again over every counted match: a step that
// came once then shows as a step, a leak still as a slope. tools/soak runs it
// in the release build, with the game's allocator settings.
//   match_soak [--updates N] [--keep KIB] [--keep-kind K] [MATCHES]   (run from the project root)
//   MATCHES        matches to play, 20 by default
//   --updates N    ends each match after at most N updates (a short soak)
//   --keep KIB     keeps KIB of memory after every counted match on purpose,
//                  a small leak that the check has to catch (the soak's own test)
//   --keep-kind K  keeps it after the matches of kind K (1 to 4) alone

#include "app/Input.hpp"
#include "base/Platform.hpp"
#include "base/ScreenSize.hpp"
#include "gameplay/WaveManager.hpp"
#include "hud/Hud.hpp"
#include "scene/Scene.hpp"
#include "support/GlContext.hpp"
#include "support/MatchPlay.hpp"
#include "support/MemoryTrend.hpp"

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

// How far a sound build's readings may spread around their fitted line, in
// KiB. Sound soaks of short matches read the heap within 1.5 KiB of the line
// and the resident memory within about 500 KiB, the heap now and then one
// step of some 65 KiB higher early on; these leave room for whole matches on
// top. A slope counts as growth when it lies more than allowedSpreads of its
// own spread for such noise above zero, so the limit tightens as a soak
// plays more matches: for the heap 25 KiB a match over two rounds, 5 KiB
// over 20 matches (12 when the first round's readings are set aside).
constexpr double heapNoiseKib = 20.0;
constexpr double residentNoiseKib = 512.0;
constexpr double allowedSpreads = 5.0;
// How far from the fitted line a reading may lie before it is set aside as
// one that lacks (or has) the some 24 MiB the process holds after most
// matches: far beyond the noise, and beyond what any leak the soak is
// there for puts off a straight line.
constexpr double setAsideBeyondKib = 4096.0;
// Rounds played after the counted ones when the trend grew, to tell a step
// the process took once from a slope.
constexpr int extraRoundsAtMost = 2;
// Ten frames a second of match time, drawn small: the soak looks for memory
// that every frame keeps, not at pixels, and a window of this size keeps the
// drawing to a few minutes a round on a software renderer.
constexpr int updatesPerDrawnFrame = 6;
constexpr int drawnWidth = 320;
constexpr int drawnHeight = 240;
// Empty frames drawn after a match's teardown, before its memory is read:
// more than the software renderer keeps in flight.
constexpr int settlingFrames = 4;
// What a leak injected with --keep holds in each block: small blocks, as a
// forgotten object would, rather than one large mapping.
constexpr std::size_t keptBlockBytes = 4096;

// The four kinds of match, played in turn: defended with damage traps or
// left open, with cheat mode on or off. The defended match in cheat mode is
// the only one won. Each kind holds memory of its own (an open match keeps
// more enemies alive at once than the won one ever does), so each kind has
// its own level in the fitted trend.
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
    int keepingKind = -1; // -1: every kind keeps
};

// Lets the driver and the allocator settle before the memory is read. The
// software renderer holds the textures and buffers its last frames drew
// with until it reuses those frames, some 10 MiB of the match just torn down
// or none, so a few empty frames are drawn and waited for. Then the memory
// the allocator keeps free (and, in the sanitized build, what it holds back
// to catch use after free) goes back to the system, so that the resident
// memory read next is what the process still uses.
void settleBeforeReading()
{
    for (int frame = 0; frame < settlingFrames; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glfwSwapBuffers(sharedGlWindow());
    }
    glFinish();
#ifdef QUILLMOOR_SANITIZER_ALLOCATOR
    __sanitizer_purge_allocator();
#else
    malloc_trim(0);
#endif
}

// The bytes the program holds in allocated blocks, in kibibytes, every
// arena and mapped block counted: exact, so that the program's own data is
// told from everything else resident (the driver's mappings, code the
// shader compiler made, pages the allocator keeps).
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

const char* kindName(int kind)
{
    static const char* const names[kindCount] = {"defended, cheat on ", "open, cheat off    ",
                                                 "defended, cheat off", "open, cheat on     "};
    return names[kind];
}

// Memory kept on purpose (--keep): touched, so that it is resident, and
// reachable, so that the leak checker leaves it to the soak's own check.
std::vector<std::vector<char>> keptOnPurpose;

void keepOnPurpose(long kib)
{
    for (std::size_t kept = 0; kept < std::size_t(kib) * 1024; kept += keptBlockBytes)
        keptOnPurpose.emplace_back(keptBlockBytes, char(1));
}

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
    return true;
}

// What the soak read after each counted match.
struct SoakReadings {
    std::vector<MemoryReading> heap;
    std::vector<MemoryReading> resident;
};

// Plays one match of the kind, keeps what --keep asks for, and reads the
// heap in use and the resident memory it leaves once the allocator has
// handed back what it keeps free. Number 0 is a warm-up match, not read.
// False when the match could not be played.
bool playAndRead(int kind, int number, const SoakOptions& options, SoakReadings& readings)
{
    if (!playOneMatch(matchKinds[kind], number, options))
        return false;
    if (number == 0) {
        std::printf(" (warm-up)\n");
        return true;
    }
    if (options.keepingKind < 0 || options.keepingKind == kind)
        keepOnPurpose(options.keptKibPerMatch);
    settleBeforeReading();
    const long heap = heapInUseKib();
    const long resident = statusKib("VmRSS");
    readings.heap.push_back({number, kind, double(heap)});
    readings.resident.push_back({number, kind, double(resident)});
    std::printf("; heap %ld KiB, resident %ld KiB\n", heap, resident);
    std::fflush(stdout);
    return true;
}

// The most a slope with this spread (for readings of unit noise) may rise
// in a sound build whose readings spread noiseKib.
double slopeLimit(double slopeSpread, double noiseKib)
{
    return allowedSpreads * noiseKib * slopeSpread;
}

// Prints one figure's trend, every kind together and each alone, and
// whether any of the slopes rose past its limit.
bool reportTrend(const char* figure, const MemoryTrend& trend, double noiseKib)
{
    const double limit = slopeLimit(trend.slopeSpread, noiseKib);
    const bool grew = trend.slope > limit;
    std::printf("%s: %+.1f KiB a match (limit %.1f)%s; readings spread %.1f KiB around the line (sound: up to "
                "%.0f)",
                figure, trend.slope, limit, grew ? " GREW" : "", trend.residualSpread, noiseKib);
    if (trend.stepBefore > 0)
        std::printf(", a step of %+.0f KiB before match %d taken out", trend.step, trend.stepBefore);
    if (!trend.setAside.empty()) {
        std::printf(", set aside (more than %.0f MiB off the line):", setAsideBeyondKib / 1024.0);
        for (int number : trend.setAside)
            std::printf(" match %d", number);
    }
    std::printf("\n");
    bool anyGrew = grew;
    for (int kind = 0; kind < kindCount; ++kind) {
        const KindTrend& own = trend.kinds[std::size_t(kind)];
        if (own.readings < 2) {
            std::printf("  %s fewer than two readings kept\n", kindName(kind));
            continue;
        }
        const double kindLimit = slopeLimit(own.slopeSpread, noiseKib);
        const bool kindGrew = own.slope > kindLimit;
        anyGrew = anyGrew || kindGrew;
        std::printf("  %s %+.1f KiB a match (limit %.1f)%s\n", kindName(kind), own.slope, kindLimit,
                    kindGrew ? " GREW" : "");
    }
    return anyGrew;
}

// Fits and prints both figures' trends; true when either grew.
bool trendsGrew(const SoakReadings& readings)
{
    const MemoryTrend heap = fitMemoryTrend(readings.heap, kindCount, setAsideBeyondKib);
    const MemoryTrend resident = fitMemoryTrend(readings.resident, kindCount, setAsideBeyondKib);
    const bool heapGrew = reportTrend("heap in use", heap, heapNoiseKib);
    const bool residentGrew = reportTrend("resident", resident, residentNoiseKib);
    return heapGrew || residentGrew;
}

bool readOptions(int argc, char** argv, SoakOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--updates") == 0 && hasValue)
            options.updateLimit = int(std::strtol(argv[++i], nullptr, 10));
        else if (std::strcmp(argv[i], "--keep") == 0 && hasValue)
            options.keptKibPerMatch = std::strtol(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--keep-kind") == 0 && hasValue)
            options.keepingKind = int(std::strtol(argv[++i], nullptr, 10)) - 1;
        else
            options.matches = int(std::strtol(argv[i], nullptr, 10));
    }
    return options.matches >= 1 && options.updateLimit >= 0 && options.keptKibPerMatch >= 0 &&
           options.keepingKind >= -1 && options.keepingKind < kindCount;
}

} // namespace

int main(int argc, char** argv)
{
    prepareProcess();
    SoakOptions options;
    if (!readOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: match_soak [--updates N] [--keep KIB] [--keep-kind K] [MATCHES]\n");
        return 2;
    }
    if (sharedGlWindow() == nullptr) {
        std::fprintf(stderr, "no GL 3.3 core context (is DISPLAY set?)\n");
        return 1;
    }

    // One match of each kind first, not counted: what the process keeps for
    // good once it has played them (the driver's compiled programs and
    // caches, the allocators' own tables) is then in every reading.
    SoakReadings readings;
    for (int kind = 0; kind < kindCount; ++kind) {
        if (!playAndRead(kind, 0, options, readings))
            return 1;
    }
    int number = 0;
    for (; number < options.matches; ++number) {
        if (!playAndRead(number % kindCount, number + 1, options, readings))
            return 1;
    }
    if (options.matches < 2 * kindCount) {
        std::printf("%d matches: fewer than two rounds tell no slope.\n", number);
        return 0;
    }

    // Memory that every match keeps is a slope that more rounds confirm. The
    // process also settles once more now and then (some 24 MiB of resident
    // memory after one match or another, and never again); where that falls
    // between two rounds the first fit cannot tell it from a slope, and more
    // rounds show it as a step.
    bool grew = trendsGrew(readings);
    for (int extraRound = 0; grew && extraRound < extraRoundsAtMost; ++extraRound) {
        std::printf("grew: one more round to tell a step from a slope\n");
        for (int kind = 0; kind < kindCount; ++kind) {
            if (!playAndRead(kind, ++number, options, readings))
                return 1;
        }
        grew = trendsGrew(readings);
    }
    std::printf("%d matches, peak %.1f MiB resident.\n", number, mib(statusKib("VmHWM")));
    if (grew)
        std::printf("GREW: the memory left after each match rose faster than a sound build's noise allows\n");
    else
        std::printf("held: no slope above a sound build's noise\n");
    return grew ? 1 : 0;
}
