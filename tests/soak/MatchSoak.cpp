// Plays whole simulated matches one after another in one process, each on a
// freshly loaded scene that is torn down again, and reads the resident
// memory after each. tools/soak runs it in the sanitized build, where any
// report ends it; it fails when the memory grows past the peak of the first
// round (one match of each kind) by more than 5 %.
//   match_soak [MATCHES]   (20 by default; run from the project root)

#include "app/Game.hpp"
#include "gameplay/WaveManager.hpp"
#include "hud/Hud.hpp"
#include "scene/Scene.hpp"
#include "support/GlContext.hpp"
#include "support/MatchPlay.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr double allowedGrowth = 1.05; // of the first round's peak

// The four kinds of match, played in turn: defended with damage traps or
// left open, with cheat mode on or off. The defended match in cheat mode is
// the only one won. Each kind has a peak of its own (an open match keeps more
// enemies alive at once than the won one ever does), so the memory is measured
// against the peak of the first round, once every kind has been played.
struct MatchKind {
    bool defended;
    bool cheat;
};
constexpr MatchKind matchKinds[] = {{true, true}, {false, false}, {true, false}, {false, true}};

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

// Loads a scene, plays one match of the kind on it and tears everything
// down. False when the scene cannot load or the traps cannot be placed.
bool playOneMatch(const MatchKind& kind, int number)
{
    resetInputState();
    screenWidth = 800;
    screenHeight = 600;
    auto scene = std::make_unique<Scene>();
    if (!scene->load()) {
        std::fprintf(stderr, "match %d: the real content did not load\n", number);
        return false;
    }
    if (kind.defended && placeDefendingTraps(*scene) != defendingTrapCount) {
        std::fprintf(stderr, "match %d: the damage traps could not be placed\n", number);
        return false;
    }
    cheatMode = kind.cheat;
    auto hud = std::make_unique<Hud>();
    auto waves = std::make_unique<WaveManager>(scene.get(), hud.get());
    waves->start();
    const MatchRecord record =
        playMatch(*waves, *scene, kind.defended ? wonMatchFrameLimit : lostMatchFrameLimit);
    std::printf("match %2d: %-8s %-10s cheat %-3s %5.0f s in wave %2u, %3d regular and %d boss out",
                number, kind.defended ? "defended" : "open", outcomeOf(*waves), kind.cheat ? "on" : "off",
                record.frames * frameStep, waves->currentWave + 1, record.regularsRemoved,
                record.bossesRemoved);
    waves.reset();
    scene.reset();
    hud.reset();
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const int matches = argc > 1 ? int(std::strtol(argv[1], nullptr, 10)) : 20;
    if (matches < 1) {
        std::fprintf(stderr, "usage: match_soak [MATCHES]\n");
        return 2;
    }
    if (sharedGlWindow() == nullptr) {
        std::fprintf(stderr, "no GL 3.3 core context (is DISPLAY set?)\n");
        return 1;
    }

    const int firstRound = std::min(matches, int(std::size(matchKinds)));
    long firstRoundPeak = 0;
    long largestResident = 0;
    for (int number = 1; number <= matches; ++number) {
        if (!playOneMatch(matchKinds[(number - 1) % std::size(matchKinds)], number))
            return 1;
        const long resident = statusKib("VmRSS");
        if (number == firstRound)
            firstRoundPeak = statusKib("VmHWM");
        largestResident = std::max(largestResident, resident);
        std::printf("; resident %.1f MiB, peak %.1f MiB\n", mib(resident), mib(statusKib("VmHWM")));
        std::fflush(stdout);
    }

    const long peak = statusKib("VmHWM");
    const bool grew = peak > allowedGrowth * firstRoundPeak || largestResident > allowedGrowth * firstRoundPeak;
    std::printf("%d matches: first round's peak %.1f MiB, peak of all %.1f MiB (%+.1f %%), largest resident "
                "after a match %.1f MiB: %s\n",
                matches, mib(firstRoundPeak), mib(peak), 100.0 * (double(peak) / firstRoundPeak - 1.0),
                mib(largestResident), grew ? "GREW past 5 %" : "no growth past 5 %");
    return grew ? 1 : 0;
}
