#include "support/GameProcess.hpp"
#include "support/ScreenPictures.hpp"
#include "support/WholeFile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int fatalExitStatus = 255; // -1 as the shell sees it
constexpr double loadSeconds = 120.0;
const std::string config = "width=800;\nheight=450;\n";

enum class Damage { Missing, Empty, Half, Random, Middle };

struct DamageCase {
    const char* file; // below the Quillmoor folder
    Damage damage;
    bool required;     // the start ends with 255, else the game runs on without it
    const char* trace; // on the trace when the start ends
};

void PrintTo(const DamageCase& damageCase, std::ostream* out)
{
    const char* names[] = {"missing", "empty", "half", "random", "middle"};
    *out << damageCase.file << " " << names[static_cast<int>(damageCase.damage)];
}

std::string projectFile(const std::string& relative)
{
    return readWholeFile(std::string(QUILLMOOR_SOURCE_DIR) + "/Quillmoor/" + relative);
}

// The file's bytes after the damage; nullopt for a missing file.
std::optional<std::string> damaged(const std::string& original, Damage damage)
{
    switch (damage) {
    case Damage::Missing:
        return std::nullopt;
    case Damage::Empty:
        return std::string();
    case Damage::Half:
        return original.substr(0, original.size() / 2);
    case Damage::Random: {
        std::mt19937 generator(14);
        std::string bytes(original.size(), '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(generator());
        return bytes;
    }
    case Damage::Middle: {
        // Four bytes 0xFF in the middle: in the player model's index list this
        // once made the model library loop and grow without end.
        std::string bytes = original;
        for (std::size_t i = bytes.size() / 2; i < bytes.size() && i < bytes.size() / 2 + 4; ++i)
            bytes[i] = '\xff';
        return bytes;
    }
    }
    return std::nullopt;
}

// How many trace lines say that a file is damaged or missing: one damaged
// file is reported as that file, not as every file it stops the game from
// checking. The last line, which ends the start, repeats the cause.
int filesBlamed(const std::string& trace)
{
    std::istringstream lines(trace);
    std::vector<std::string> blaming;
    for (std::string line; std::getline(lines, line);)
        blaming.push_back(line.find(" is damaged") != std::string::npos || line.find(" is missing") != std::string::npos
                              ? line
                              : "");
    if (!blaming.empty())
        blaming.pop_back();
    return int(std::count_if(blaming.begin(), blaming.end(), [](const std::string& line) { return !line.empty(); }));
}

class DamagedFile : public testing::TestWithParam<DamageCase> {};

// A damaged file never crashes or hangs the game: a file the game needs ends
// the start with 255 and the reason on the trace, any other is done without.
TEST_P(DamagedFile, EndsTheStartWithTheReasonOrIsDoneWithout)
{
    const DamageCase& damageCase = GetParam();
    // NOTE: a broken shader program is still used by the draws, which a debug
    // context reports as driver errors; those runs go without the trace.
    const bool shader = std::string(damageCase.file).rfind("Shader/", 0) == 0;
    GameProcess game(config, !shader, damageCase.file, damaged(projectFile(damageCase.file), damageCase.damage));

    if (damageCase.required) {
        EXPECT_EQ(game.waitForExit(loadSeconds), fatalExitStatus);
        EXPECT_NE(game.standardError().find(damageCase.trace), std::string::npos) << game.standardError();
        EXPECT_LE(filesBlamed(game.standardError()), 1) << game.standardError();
        return;
    }
    ASSERT_TRUE(startMatchAndWait(game, loadSeconds)) << game.standardError();
    pauseSeconds(1.0);
    game.tapKey("Escape");
    EXPECT_EQ(game.waitForExit(), 0) << game.standardError();
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    testing::Values(
        DamageCase{"Content/Models/Player/player.dae", Damage::Middle, true,
                   "./Quillmoor/Content/Models/Player/player.dae is damaged"},
        DamageCase{"Content/Models/Brain/brain.obj", Damage::Half, true,
                   "./Quillmoor/Content/Models/Brain/brain.obj is damaged"},
        DamageCase{"Content/Models/Map/map_walls.obj", Damage::Random, true, "map_walls.obj is damaged"},
        DamageCase{"Content/manifest.txt", Damage::Empty, true,
                   "./Quillmoor/Content/manifest.txt is damaged: no model can be checked against it."},
        DamageCase{"Content/manifest.txt", Damage::Half, true,
                   "./Quillmoor/Content/manifest.txt is damaged: no model can be checked against it."},
        DamageCase{"Content/manifest.txt", Damage::Missing, true,
                   "./Quillmoor/Content/manifest.txt is missing: no model can be checked against it."},
        DamageCase{"Content/Fonts/font1.png", Damage::Half, true,
                   "Could not load picture ./Quillmoor/Content/Fonts/font1.png."},
        DamageCase{"Content/Textures/Hud/help_16_9.png", Damage::Random, true,
                   "Could not load picture ./Quillmoor/Content/Textures/Hud/help_16_9.png."},
        DamageCase{"Content/Models/Book/book.png", Damage::Middle, false, ""},
        DamageCase{"Content/Textures/Particles/particle_fire.png", Damage::Empty, false, ""},
        DamageCase{"Content/Audio/coin.ogg", Damage::Random, false, ""},
        DamageCase{"Content/Audio/background.ogg", Damage::Half, false, ""},
        DamageCase{"Shader/phongShader.frag", Damage::Middle, false, ""},
        DamageCase{"Shader/skyboxFragmentShader.frag", Damage::Empty, false, ""}));

struct SizeCase {
    const char* name;
    std::string config;
};

void PrintTo(const SizeCase& sizeCase, std::ostream* out)
{
    *out << sizeCase.name;
}

class WindowSizeConfig : public testing::TestWithParam<SizeCase> {};

// Sizes the window library would abort on, or the X library end the process
// on, end the start the way a window that cannot open does.
TEST_P(WindowSizeConfig, OutsideOneTo16384EndsAsAWindowThatCannotOpen)
{
    GameProcess game(GetParam().config);
    EXPECT_EQ(game.waitForExit(), fatalExitStatus);
    EXPECT_TRUE(std::regex_match(game.standardError(), std::regex("Failed to open GLFW window: the size -?[0-9]+ x "
                                                                  "-?[0-9]+ is outside 1 to 16384\\.\n")))
        << game.standardError();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowSizeConfig,
    testing::Values(SizeCase{"negative width", "width=-5;\nheight=450;\n"},
                    SizeCase{"negative height", "width=800;\nheight=-5;\n"},
                    SizeCase{"zero width", "width=0;\nheight=450;\n"},
                    SizeCase{"million digit width", "width=" + std::string(1000000, '9') + ";\n"},
                    SizeCase{"absurd size", "width=100000;\nheight=100000;\n"},
                    SizeCase{"one past the largest", "width=16385;\nheight=450;\n"}),
    [](const testing::TestParamInfo<SizeCase>& testCase) {
        std::string name = testCase.param.name;
        for (char& c : name)
            c = c == ' ' ? '_' : c;
        return name;
    });

} // namespace
