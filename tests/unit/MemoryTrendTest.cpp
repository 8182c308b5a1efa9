#include "support/MemoryTrend.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kindCount = 4;
constexpr double kindLevelsKib[kindCount] = {200000.0, 212000.0, 205000.0, 190000.0};
constexpr double noiseKib = 20.0;      // the largest wobble of a reading
constexpr double settlingKib = 24576.0; // what the process settles higher by once, or lacks now and then
constexpr double setAsideBeyondKib = 4096.0;

// What a soak of `matches` reads after each: each kind its own level, a
// deterministic wobble, what a leak keeps (every match, or the matches of
// one kind alone) and one step the process took before match `stepBefore`.
struct Soak {
    int matches;
    double leakKib = 0.0;
    int leakingKind = -1; // -1: every kind leaks
    int stepBefore = 0;
    double stepKib = 0.0;
    std::vector<int> lacking = {}; // the matches whose readings lack settlingKib
};

std::vector<MemoryReading> readingsOf(const Soak& soak)
{
    std::vector<MemoryReading> readings;
    double kept = 0.0;
    for (int number = 1; number <= soak.matches; ++number) {
        const int kind = (number - 1) % kindCount;
        if (soak.leakingKind < 0 || soak.leakingKind == kind)
            kept += soak.leakKib;
        const double wobble = noiseKib * double((number * 37) % 7 - 3) / 3.0;
        const double step = soak.stepBefore > 0 && number >= soak.stepBefore ? soak.stepKib : 0.0;
        const bool lacks = std::find(soak.lacking.begin(), soak.lacking.end(), number) != soak.lacking.end();
        readings.push_back({number, kind, kindLevelsKib[kind] + kept + step + wobble - (lacks ? settlingKib : 0.0)});
    }
    return readings;
}

} // namespace

TEST(MemoryTrend, SlopeIsTheLeakPerMatchPlayedAndAOneTimeStepIsTakenOut)
{
    struct Case {
        const char* what;
        Soak soak;
        double slopeKib; // per match played, every kind together and each alone
        int stepBefore;  // 0: no step in the readings
        // KiB per match: how far the wobble may tilt the slope, two readings
        // of a kind 40 KiB apart over four matches in two rounds
        double tolerance;
    };
    const Case cases[] = {
        {"sound, 20 matches", {20}, 0.0, 0, 4.0},
        {"every match keeps 256 KiB, two rounds", {8, 256.0}, 256.0, 0, 10.0},
        {"every match keeps 64 KiB, 20 matches", {20, 64.0}, 64.0, 0, 4.0},
        {"one kind keeps 64 KiB a match, 20 matches", {20, 64.0, 2}, 16.0, 0, 4.0},
        {"settled once mid-round", {20, 0.0, -1, 11, settlingKib}, 0.0, 11, 4.0},
        // Two rounds alone cannot tell a step between them from a slope: the
        // soak plays more rounds when it sees one.
        {"settled once between two rounds", {8, 0.0, -1, 5, settlingKib}, settlingKib / 4.0, 0, 10.0},
        {"settled once between rounds, three rounds", {12, 0.0, -1, 9, settlingKib}, 0.0, 9, 8.0},
        {"keeps 64 KiB a match and settled once", {20, 64.0, -1, 7, settlingKib}, 64.0, 7, 4.0},
        {"keeps 256 KiB a match, two readings lacking", {8, 256.0, -1, 0, 0.0, {6, 8}}, 256.0, 0, 10.0},
        {"sound, a reading in each round lacking", {20, 0.0, -1, 0, 0.0, {3, 6, 12, 13, 19}}, 0.0, 0, 4.0},
        // Too many odd readings to tell from their kinds' middles until the
        // step is fitted; then the last one lies far off the line.
        {"one kind keeps 128 KiB, settled once, the last reading lacking",
         {16, 128.0, 0, 7, settlingKib, {16}}, 32.0, 7, 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MemoryTrend trend = fitMemoryTrend(readingsOf(c.soak), kindCount, setAsideBeyondKib);
        ASSERT_TRUE(trend.fitted);
        EXPECT_NEAR(trend.slope, c.slopeKib, c.tolerance);
        ASSERT_EQ(trend.kinds.size(), std::size_t(kindCount));
        for (const KindTrend& kind : trend.kinds) {
            // A kind left with one reading tells no slope of its own.
            if (kind.readings >= 2) {
                EXPECT_NEAR(kind.slope, c.slopeKib, 2.0 * c.tolerance);
            }
        }
        if (c.stepBefore > 0) {
            EXPECT_EQ(trend.stepBefore, c.stepBefore);
            EXPECT_NEAR(trend.step, settlingKib, 3.0 * noiseKib);
        } else {
            EXPECT_LT(std::fabs(trend.step), 3.0 * noiseKib);
        }
        EXPECT_LE(trend.residualSpread, 2.0 * noiseKib);
        EXPECT_EQ(trend.setAside.size(), c.soak.lacking.size());
    }
}

TEST(MemoryTrend, ReadingsThatCannotTellASlopeAreNotFitted)
{
    EXPECT_FALSE(fitMemoryTrend(readingsOf({4}), kindCount, setAsideBeyondKib).fitted) << "one round";
    EXPECT_FALSE(fitMemoryTrend(readingsOf({3}), kindCount, setAsideBeyondKib).fitted) << "a kind never played";
}

TEST(MemoryTrend, TheSlopesSpreadShrinksAsTheSoakPlaysOn)
{
    const MemoryTrend ci = fitMemoryTrend(readingsOf({8}), kindCount, setAsideBeyondKib);
    const MemoryTrend long20 = fitMemoryTrend(readingsOf({20}), kindCount, setAsideBeyondKib);
    ASSERT_TRUE(ci.fitted && long20.fitted);
    EXPECT_LT(long20.slopeSpread, ci.slopeSpread / 3.0);
    EXPECT_LT(long20.kinds[0].slopeSpread, ci.kinds[0].slopeSpread / 3.0);
}
