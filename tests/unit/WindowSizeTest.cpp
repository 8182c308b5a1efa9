/*
 * Checks which window sizes windowSizeAllowed accepts, running one test body over a list of sizes.
 */
#include "app/Game.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace {

struct SizeCase {
    int width;
    int height;
    bool allowed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SizeCase.
void PrintTo(const SizeCase& size, std::ostream* out)
{
    *out << size.width << " x " << size.height;
}

class WindowSize : public testing::TestWithParam<SizeCase> {};

TEST_P(WindowSize, OnlySidesFromOneTo16384OpenAWindow)
{
    EXPECT_EQ(windowSizeAllowed(GetParam().width, GetParam().height), GetParam().allowed)
        << GetParam().width << " x " << GetParam().height;
}

// Most refused sizes pair one bad side with a good one, so each side must be tested by itself. The
// pairs 0 and 1, 16384 and 16385 mark the limits.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowSize,
                         testing::Values(SizeCase{1280, 720, true}, SizeCase{1, 1, true},
                                         SizeCase{16384, 16384, true}, SizeCase{0, 720, false},
                                         SizeCase{1280, 0, false}, SizeCase{-5, 720, false},
                                         SizeCase{1280, -5, false}, SizeCase{16385, 720, false},
                                         SizeCase{1280, 16385, false}, SizeCase{100000, 100000, false},
                                         SizeCase{INT_MAX, INT_MAX, false}, SizeCase{INT_MIN, 720, false}));

} // namespace
