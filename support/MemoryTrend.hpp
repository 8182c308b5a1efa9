#pragma once

// The trend of one memory figure (heap in use, or resident memory) over the
// matches of a soak, read after each match: a straight line fitted by least
// squares, in which each kind of match has a level of its own and all share
// one slope, in KiB per match played. The process may settle higher once for
// good (a cache or an allocator table that grows one time), so the line may
// step once: every place for the step is tried and the one that fits best is
// kept, where the readings tell the step from the slope. A steady leak is a
// slope however the step is placed; a step that came once is not.
// Now and then a reading lacks (or has) some 24 MiB the process otherwise
// holds, and has it again (or not) after the next match: readings that lie
// farther from the middle of their kind's readings than noise or any leak
// the soak is there for puts them are set aside before the line is fitted,
// when they are a quarter of the readings at most; then, one at a time, any
// that still lies that far off the fitted line, up to a quarter in all.

#include <vector>

struct MemoryReading {
    int number; // the match's place in the soak, from 1
    int kind;   // 0 .. kindCount-1
    double kib;
};

struct KindTrend {
    double slope = 0.0;       // KiB per match played, the step taken out
    double slopeSpread = 0.0; // the slope's spread for readings whose noise spreads 1 KiB
    int readings = 0;
};

struct MemoryTrend {
    bool fitted = false;      // false with too few readings to tell a slope
    double slope = 0.0;       // KiB per match played, every kind together
    double slopeSpread = 0.0; // the slope's spread for readings whose noise spreads 1 KiB
    int stepBefore = 0;       // the first match after the step; 0 when none fits better
    double step = 0.0;        // KiB
    double residualSpread = 0.0; // KiB: the readings' spread around the line
    std::vector<KindTrend> kinds;
    std::vector<int> setAside; // the matches whose readings were set aside
};

MemoryTrend fitMemoryTrend(const std::vector<MemoryReading>& readings, int kindCount, double setAsideBeyondKib);
