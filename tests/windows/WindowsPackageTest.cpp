#include "hud/Hud.hpp"
#include "support/GameProcess.hpp"
#include "support/PictureFile.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/ScreenPictures.hpp"
#include "support/WholeFile.hpp"
#include "support/WindowsShortcut.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The Windows packages that scripts/windows made, played under Wine on the
// virtual display: the zip's own unpacked folder, and the installer in a
// fresh Wine prefix. QUILLMOOR_WINDOWS_PACKAGES names the folder that holds
// them (build-windows/package).
namespace fs = std::filesystem;

namespace {

constexpr int fatalExitStatus = 255; // -1 as the process's parent sees it under Wine

struct CommandResult {
    int status = -1; // the exit status; -1 when the command did not run or was killed
    std::string output;
};

CommandResult runCommand(const std::string& command)
{
    CommandResult result;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            result.output.append(buffer, read);
        const int status = pclose(pipe);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return result;
}

std::string commandOutput(const std::string& command)
{
    return runCommand(command).output;
}

int commandStatus(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& text)
{
    return "'" + text + "'";
}

fs::path packagesFolder()
{
    const char* folder = std::getenv("QUILLMOOR_WINDOWS_PACKAGES");
    return folder != nullptr ? fs::path(folder) : fs::path();
}

fs::path packageFile(const std::string& suffix)
{
    if (!fs::is_directory(packagesFolder()))
        return {};
    for (const auto& entry : fs::directory_iterator(packagesFolder()))
        if (entry.path().filename().string().size() > suffix.size() &&
            entry.path().filename().string().rfind(suffix) == entry.path().filename().string().size() - suffix.size())
            return entry.path();
    return {};
}

// The environment every Wine process of these tests runs in: one prefix,
// Wine's own messages off, no prompt to install its .NET or HTML parts, and
// UTF-8 for the paths with letters beyond ASCII that Wine gets and gives.
std::vector<std::pair<std::string, std::string>> wineEnvironment(const fs::path& prefix)
{
    return {{"WINEPREFIX", prefix.string()},
            {"WINEDEBUG", "-all"},
            {"WINEDLLOVERRIDES", "mscoree,mshtml="},
            {"LC_ALL", "C.UTF-8"}};
}

std::string wineCommand(const fs::path& prefix, const std::string& command)
{
    std::string assignments;
    for (const auto& [name, value] : wineEnvironment(prefix))
        assignments += name + "=" + quoted(value) + " ";
    return assignments + command;
}

// A Wine prefix in a scratch folder of its own, booted once (the first start
// of Wine in it takes a while); its Wine server is stopped and the folder,
// some 700 MB, removed when it goes.
class WinePrefix {
public:
    explicit WinePrefix(const std::string& name) : scratch("quillmoor-" + name)
    {
        commandStatus(wineCommand(folder(), "wineboot -i >/dev/null 2>&1; wineserver -w"));
    }
    // The server stops before its folder goes.
    ~WinePrefix() { commandStatus(wineCommand(folder(), "wineserver -k >/dev/null 2>&1")); }
    WinePrefix(const WinePrefix&) = delete;
    WinePrefix& operator=(const WinePrefix&) = delete;

    const fs::path& folder() const { return scratch.root; }

private:
    const ScratchFolder scratch;
};

// The prefix the zip's tests share, made on first use and gone at exit.
const fs::path& sharedPrefix()
{
    static const WinePrefix prefix("wine");
    return prefix.folder();
}

// The zip unpacked into a fresh folder of its own; the game's folder inside.
class UnpackedZip {
public:
    UnpackedZip() : scratch("quillmoor-zip")
    {
        const fs::path zip = packageFile("-windows-x64.zip");
        if (zip.empty())
            return;
        commandStatus("unzip -q " + quoted(zip.string()) + " -d " + quoted(scratch.root.string()));
        for (const auto& entry : fs::directory_iterator(scratch.root))
            if (entry.is_directory())
                folder = entry.path();
    }

    void writeConfig(const std::string& text) const { std::ofstream(folder / "config.txt") << text; }

    // Starts quillmoor.exe by double click, as Windows does: in its own folder.
    GameStart start() const
    {
        return {"wine", folder.string(), wineEnvironment(sharedPrefix()), {"quillmoor.exe"}};
    }

    const ScratchFolder scratch;
    fs::path folder;
};

// The console's lines as the game wrote them; Windows ends each with CR LF.
std::string consoleText(const GameProcess& game)
{
    std::string text = game.standardOutput();
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

void quit(GameProcess& game)
{
    game.tapKey("Escape");
    EXPECT_EQ(game.waitForExit(60.0), 0);
}

class WindowsPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(packageFile("-windows-x64.zip").empty())
            << "no zip in QUILLMOOR_WINDOWS_PACKAGES (" << packagesFolder() << "); run scripts/windows";
        ASSERT_FALSE(zip.folder.empty()) << "the zip holds no folder";
    }
    UnpackedZip zip;
};

TEST_F(WindowsPackage, WithoutConfigTellsSoAndOpens1280x720)
{
    GameProcess game(zip.start());
    ASSERT_NE(game.window(), 0u) << game.standardError();
    ASSERT_TRUE(windowIsSized(game, 1280, 720));
    EXPECT_TRUE(game.waitForOutput("Loading standard settings."));
    EXPECT_EQ(consoleText(game), "Couldnt find config.txt \nLoading standard settings.\n");
    quit(game);
}

TEST_F(WindowsPackage, ConfiguredWindowOpensThatSizeAndTheCloseButtonEndsWithZero)
{
    zip.writeConfig("width=800;\nheight=600;\nwindowed=true;\n");
    GameProcess game(zip.start());
    ASSERT_TRUE(windowIsSized(game, 800, 600)) << game.standardError();
    ASSERT_TRUE(waitForTitleScreen(game));
    game.requestClose();
    EXPECT_EQ(game.waitForExit(60.0), 0);
    EXPECT_EQ(consoleText(game), "");
}

// Its output read (a terminal, or a file as here), a failed start says why
// in one line on standard error and shows no box.
TEST_F(WindowsPackage, WidthOfLettersEndsWith255AndSaysWhyInOneLine)
{
    zip.writeConfig("width=wide;\n");
    GameProcess game(zip.start(), false);
    EXPECT_EQ(game.waitForExit(60.0), fatalExitStatus);
    EXPECT_EQ(game.standardOutput(), "");
    EXPECT_EQ(game.standardError(), "Failed to open GLFW window: the size 0 x 720 is outside 1 to 16384.\r\n");
}

TEST_F(WindowsPackage, CtrlCInTheConsoleEndsWithZero)
{
    zip.writeConfig("width=800;\nheight=600;\nwindowed=true;\n");
    // Started from a terminal (cmd), whose console the game joins; the
    // signal goes to both, as Ctrl+C in a terminal does.
    // Wine hands the game to a process of its own, so the title is awaited
    // on the trace rather than on the window of the started program.
    GameProcess game({"wine", zip.folder.string(), wineEnvironment(sharedPrefix()), {"cmd", "/c", "quillmoor.exe"}});
    ASSERT_TRUE(game.waitForTrace("Title picture shown.", 90.0)) << game.standardError();
    game.sendSignal(SIGINT);
    EXPECT_EQ(game.waitForExit(60.0), 0);
    // Wine ends a program that does not handle Ctrl+C with 0 too; only the
    // game's own teardown writes this last line (the terminal may end first).
    EXPECT_TRUE(game.waitForTrace("Game over: quit normally.", 30.0)) << game.standardError();
}

// Pixels whose largest channel difference exceeds `tolerance`, as a share.
float shareOfDifferentPixels(const Picture& a, const Picture& b, int tolerance)
{
    if (a.width != b.width || a.height != b.height || a.pixels.empty())
        return 1.0f;
    std::size_t different = 0;
    for (std::size_t pixel = 0; pixel < a.pixels.size() / 3; ++pixel) {
        int largest = 0;
        for (int channel = 0; channel < 3; ++channel)
            largest = std::max(largest, std::abs(int(a.pixels[pixel * 3 + channel]) - int(b.pixels[pixel * 3 + channel])));
        different += largest > tolerance ? 1 : 0;
    }
    return float(different) / float(a.pixels.size() / 3);
}

Picture readShot(const std::string& path)
{
    return readPicture(path, PixelFormat::Rgb, FirstRow::Top).value_or(Picture{});
}

// The part of a screenshot where the wave counter stands, as the HUD lays it out.
Picture waveCounterBand(const Picture& shot)
{
    const HudText counter = waveCounterText(1, 10, shot.width, shot.height);
    const int top = std::max(0, shot.height - counter.y - counter.size);
    const int bottom = std::min(shot.height, shot.height - counter.y + counter.size / 2);
    Picture band{shot.width, bottom - top, {}};
    band.pixels.assign(shot.pixels.begin() + std::ptrdiff_t(top) * shot.width * 3,
                       shot.pixels.begin() + std::ptrdiff_t(bottom) * shot.width * 3);
    return band;
}

// How far the player's last walk on the trace went over the ground (x and
// z); -1 when the trace shows no walk.
float lastWalkLength(const std::string& trace)
{
    const std::string number = "(-?[0-9]+\\.[0-9]+)";
    const std::string point = "\\(" + number + ", " + number + ", " + number + "\\)";
    const std::regex walk("Player walked from " + point + " to " + point + "\\.");
    float length = -1.0f;
    for (auto line = std::sregex_iterator(trace.begin(), trace.end(), walk); line != std::sregex_iterator(); ++line) {
        const float dx = std::stof((*line)[4]) - std::stof((*line)[1]);
        const float dz = std::stof((*line)[6]) - std::stof((*line)[3]);
        length = std::hypot(dx, dz);
    }
    return length;
}

// The same window size on both builds: the title and the first frames of the
// match look the same as on Debian, within what two GL paths may differ by.
TEST_F(WindowsPackage, TitleAndMatchLookAsOnDebianAndTheKeysAnswerOnTheConsole)
{
    const std::string config = "width=800;\nheight=600;\nwindowed=true;\n";
    Picture debianTitle;
    Picture debianMatch;
    {
        GameProcess debian(config);
        ASSERT_TRUE(waitForTitleScreen(debian)) << debian.standardError();
        debianTitle = readShot(debian.screenshot("title"));
        ASSERT_TRUE(startMatchAndWait(debian));
        pauseSeconds(3.0);
        debianMatch = readShot(debian.screenshot("match"));
        quit(debian);
    }

    zip.writeConfig(config);
    GameProcess game(zip.start());
    ASSERT_TRUE(waitForTitleScreen(game)) << game.standardError();
    const Picture title = readShot(game.screenshot("title"));
    EXPECT_LT(shareOfDifferentPixels(title, debianTitle, 12), 0.01f) << "the title differs from Debian's";

    ASSERT_TRUE(startMatchAndWait(game));
    pauseSeconds(3.0);
    const Picture match = readShot(game.screenshot("match"));
    EXPECT_LT(shareOfDifferentPixels(waveCounterBand(match), waveCounterBand(debianMatch), 24), 0.02f)
        << "the first wave's counter does not stand where Debian shows it";
    EXPECT_GT(shareOfDifferentPixels(waveCounterBand(match), waveCounterBand(title), 24), 0.05f)
        << "the title still shows";

    game.tapKey("F9");
    EXPECT_TRUE(game.waitForOutput("[SETTING]: ", 10.0)) << "F9 printed nothing at once";
    game.tapKey("m");
    EXPECT_TRUE(game.waitForOutput("[SOUND]: ", 10.0)) << "M printed nothing at once";
    // The mouse reaches the match: the view turns, changing far more of the
    // picture than as long a time without input does. The player stands
    // still on the brain meanwhile: after a walk off it the player is still
    // coming down its side seconds later, which changes the view about as
    // much as the turn.
    const Picture before = readShot(game.screenshot("before"));
    pauseSeconds(2.0);
    const Picture idle = readShot(game.screenshot("idle"));
    game.moveMouse(200, 0);
    pauseSeconds(2.0);
    const Picture turned = readShot(game.screenshot("turned"));
    const float idleChange = shareOfDifferentPixels(before, idle, 24);
    const float turnChange = shareOfDifferentPixels(idle, turned, 24);
    std::printf("view changed: %.3f idle, %.3f turning\n", idleChange, turnChange);
    EXPECT_GT(turnChange, idleChange + 0.05f) << "the mouse did not turn the view";
    // Holding W walks the player, as the trace's line at the walk's end
    // tells; the picture cannot, since without input the view changes about
    // as much (0.14 to 0.22 of the pixels under Wine) as with the player
    // walking.
    game.pressKey("w");
    pauseSeconds(2.0);
    game.releaseKey("w");
    ASSERT_TRUE(game.waitForTrace("Player walked from ", 10.0)) << "holding W did not walk the player";
    const float walked = lastWalkLength(game.standardError());
    std::printf("holding W for 2 s walked %.2f units\n", walked);
    EXPECT_GT(walked, 4.0f) << "two seconds of walking at 5 units a second";
    quit(game);
    EXPECT_NE(game.standardError().find("GL debug: other notification: debug output on"), std::string::npos)
        << "QUILLMOOR_GL_DEBUG=1 routed no driver message to the trace";
    EXPECT_EQ(game.standardError().find("GL debug: error"), std::string::npos) << game.standardError();
}

TEST_F(WindowsPackage, DamagedModelEndsTheStartWith255AndTheTraceNamesIt)
{
    const fs::path brain = zip.folder / "Quillmoor/Content/Models/Brain/brain.obj";
    std::fstream file(brain, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(100);
    file.put('#');
    file.close();
    zip.writeConfig("width=800;\nheight=600;\nwindowed=true;\n");
    GameProcess game(zip.start());
    EXPECT_EQ(game.waitForExit(90.0), fatalExitStatus);
    EXPECT_NE(game.standardError().find("brain.obj"), std::string::npos) << game.standardError();
}

// Windows' own DLLs that the game may import; anything else it needs must
// ship in the package.
const std::set<std::string> windowsDlls = {
    "advapi32.dll", "gdi32.dll",   "imm32.dll",   "kernel32.dll", "msvcrt.dll",   "ole32.dll",
    "oleaut32.dll", "opengl32.dll", "setupapi.dll", "shell32.dll", "user32.dll", "version.dll",
    "winmm.dll",    "cfgmgr32.dll", "dinput8.dll", "dsound.dll",  "hid.dll",    "ws2_32.dll",
};

std::string lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

TEST_F(WindowsPackage, EverythingShippedImportsOnlyWindowsOwnDllsOrShippedOnes)
{
    std::set<std::string> shipped;
    std::vector<fs::path> programs;
    for (const auto& entry : fs::recursive_directory_iterator(zip.folder)) {
        const std::string extension = lowercase(entry.path().extension().string());
        if (extension == ".exe" || extension == ".dll")
            programs.push_back(entry.path());
        if (extension == ".dll")
            shipped.insert(lowercase(entry.path().filename().string()));
    }
    ASSERT_FALSE(programs.empty());
    const std::regex dllName(R"(DLL Name: (\S+))");
    for (const fs::path& program : programs) {
        const std::string headers = commandOutput("x86_64-w64-mingw32-objdump -p " + quoted(program.string()));
        ASSERT_NE(headers.find("file format pei-x86-64"), std::string::npos) << program;
        int imports = 0;
        for (std::sregex_iterator match(headers.begin(), headers.end(), dllName), end; match != end; ++match) {
            const std::string dll = lowercase((*match)[1]);
            ++imports;
            EXPECT_TRUE(windowsDlls.count(dll) == 1 || shipped.count(dll) == 1)
                << program.filename() << " imports " << dll << ", which neither Windows nor the package provides";
        }
        EXPECT_GT(imports, 0) << program;
    }
}

// The version the packages' names carry ("1.0.0").
std::string packageVersion()
{
    std::smatch version;
    const std::string name = packageFile("-windows-x64.zip").filename().string();
    return std::regex_search(name, version, std::regex(R"(quillmoor-([0-9.]+)-windows)")) ? version[1].str() : "";
}

// The UTF-16 text of a Windows resource as plain text: every other byte of
// ASCII.
std::string withoutZeroBytes(std::string bytes)
{
    bytes.erase(std::remove(bytes.begin(), bytes.end(), '\0'), bytes.end());
    return bytes;
}

TEST_F(WindowsPackage, ExecutableIsAWindowProgramWithItsIconVersionManifestAndGraphicsChipExports)
{
    const std::string exe = quoted((zip.folder / "quillmoor.exe").string());
    const std::string headers = commandOutput("x86_64-w64-mingw32-objdump -p " + exe);
    EXPECT_TRUE(std::regex_search(headers, std::regex(R"(Subsystem\s+00000002\s+\(Windows GUI\))")))
        << "not a Windows GUI program";
    const std::size_t exports = headers.find("[Ordinal/Name Pointer] Table");
    ASSERT_NE(exports, std::string::npos) << "no export table";
    for (const char* name : {"NvOptimusEnablement", "AmdPowerXpressRequestHighPerformance"})
        EXPECT_NE(headers.find(name, exports), std::string::npos) << name << " is not exported";

    const std::string resources = commandOutput("wrestool -l " + exe);
    EXPECT_NE(resources.find("--type=14 --name='GLFW_ICON'"), std::string::npos) << resources;
    EXPECT_NE(resources.find("--type=16 "), std::string::npos) << "no version information: " << resources;
    EXPECT_NE(resources.find("--type=24 --name=1 "), std::string::npos) << "no manifest: " << resources;

    const std::string manifest = commandOutput("wrestool -x --raw --type=24 " + exe);
    for (const char* setting : {R"(level="asInvoker")", "PerMonitorV2", ">true/pm<", ">true</longPathAware>",
                                "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        EXPECT_NE(manifest.find(setting), std::string::npos) << setting << " is not in the manifest:\n" << manifest;

    const std::string version = withoutZeroBytes(commandOutput("wrestool -x --raw --type=16 " + exe));
    ASSERT_FALSE(packageVersion().empty());
    const std::vector<std::string> entries = {"ProductNameQuillmoor", "CompanyNameThe Quillmoor developers",
                                              "ProductVersion" + packageVersion(), "FileVersion" + packageVersion()};
    for (const std::string& entry : entries)
        EXPECT_NE(version.find(entry), std::string::npos) << entry << " is not in the version information";
    EXPECT_NE(version.find("MIT licence"), std::string::npos) << "no licence line";

    // The icon holds every size, each the picture of packaging/icons.
    const fs::path icons = zip.scratch.root / "icons";
    fs::create_directory(icons);
    commandStatus("wrestool -x --type=14 --name=GLFW_ICON -o " + quoted((icons / "quillmoor.ico").string()) + " " + exe);
    commandStatus("icotool -x -o " + quoted(icons.string()) + " " + quoted((icons / "quillmoor.ico").string()));
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string side = std::to_string(size);
        std::optional<Picture> extracted;
        for (const auto& entry : fs::directory_iterator(icons))
            if (entry.path().filename().string().find("_" + side + "x" + side + "x") != std::string::npos)
                extracted = readPicture(entry.path().string(), PixelFormat::Rgba, FirstRow::Top);
        const auto made = readPicture(std::string(QUILLMOOR_SOURCE_DIR) + "/packaging/icons/" + side + "x" + side +
                                          "/quillmoor.png",
                                      PixelFormat::Rgba, FirstRow::Top);
        ASSERT_TRUE(extracted.has_value()) << "the icon has no " << side << " x " << side << " picture";
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(extracted->pixels, made->pixels) << "the " << side << "-pixel icon is not packaging/icons' picture";
    }
}

// The picture of `side` pixels among a window's icons, RGBA, top row first:
// _NET_WM_ICON holds width, height and that many ARGB pixels for each.
std::optional<Picture> windowIcon(unsigned long window, int side)
{
    const std::string text =
        commandOutput("xprop -id " + std::to_string(window) + " -f _NET_WM_ICON 32c _NET_WM_ICON");
    std::vector<unsigned long> numbers;
    std::istringstream values(text.substr(std::min(text.size(), text.find('=') + 1)));
    for (std::string value; std::getline(values, value, ',');)
        numbers.push_back(std::strtoul(value.c_str(), nullptr, 10));
    for (std::size_t at = 0; at + 2 <= numbers.size();) {
        const std::size_t width = numbers[at];
        const std::size_t height = numbers[at + 1];
        const std::size_t count = width * height;
        if (count == 0 || at + 2 + count > numbers.size())
            break;
        if (width == std::size_t(side) && height == std::size_t(side)) {
            Picture picture{side, side, {}};
            for (std::size_t pixel = 0; pixel < count; ++pixel)
                for (const int shift : {16, 8, 0, 24})
                    picture.pixels.push_back((unsigned char)((numbers[at + 2 + pixel] >> shift) & 0xff));
            return picture;
        }
        at += 2 + count;
    }
    return std::nullopt;
}

// The game's X window under Wine carries the icon resource as its window
// icon: the picture of packaging/icons, not Windows' generic one.
TEST_F(WindowsPackage, GameWindowCarriesTheIcon)
{
    zip.writeConfig("width=800;\nheight=600;\nwindowed=true;\n");
    GameProcess game(zip.start());
    ASSERT_TRUE(waitForTitleScreen(game)) << game.standardError();
    const std::optional<Picture> icon = windowIcon(game.window(), 32);
    quit(game);
    ASSERT_TRUE(icon.has_value()) << "the window has no 32-pixel icon";
    const auto made = readPicture(std::string(QUILLMOOR_SOURCE_DIR) + "/packaging/icons/32x32/quillmoor.png",
                                  PixelFormat::Rgba, FirstRow::Top);
    ASSERT_TRUE(made.has_value());
    std::size_t different = 0;
    for (std::size_t channel = 0; channel < made->pixels.size(); channel += 4) {
        int largest = 0;
        for (std::size_t i = channel; i < channel + 4; ++i)
            largest = std::max(largest, std::abs(int(icon->pixels[i]) - int(made->pixels[i])));
        different += largest > 16 ? 1 : 0;
    }
    EXPECT_LT(different, made->pixels.size() / 4 / 20) << "the window's icon is not the game's";
}

// A shortcut with another "Start in", a start from another folder: the game
// finds its content and its config.txt beside it all the same, in a folder
// whose name has blanks and letters beyond ASCII.
TEST_F(WindowsPackage, StartedFromAnotherFolderFindsItsOwnFilesInAFolderOfAnyName)
{
    const fs::path folder = zip.scratch.root / "Zoë's Spiele für alle";
    fs::rename(zip.folder, folder);
    zip.folder = folder;
    zip.writeConfig("width=800;\nheight=600;\nwindowed=true;\n");
    const fs::path elsewhere = zip.scratch.root / "elsewhere";
    fs::create_directory(elsewhere);
    GameProcess game({"wine", elsewhere.string(), wineEnvironment(sharedPrefix()), {(folder / "quillmoor.exe").string()}});
    ASSERT_TRUE(windowIsSized(game, 800, 600)) << "config.txt beside the game was not read: " << game.standardError();
    ASSERT_TRUE(waitForTitleScreen(game)) << game.standardError();
    quit(game);
}

// A driver held below OpenGL 3.3: the start ends with 255 and says which
// version the driver offers.
TEST_F(WindowsPackage, DriverBelowOpenGl33EndsWith255NamingTheOfferedVersion)
{
    std::vector<std::pair<std::string, std::string>> environment = wineEnvironment(sharedPrefix());
    environment.emplace_back("MESA_GL_VERSION_OVERRIDE", "3.0");
    GameProcess game({"wine", zip.folder.string(), environment, {"quillmoor.exe"}}, false);
    EXPECT_EQ(game.waitForExit(90.0), fatalExitStatus);
    EXPECT_NE(game.standardError().find("Failed to open GLFW window: no OpenGL 3.3 core profile; the driver offers "
                                        "OpenGL 3.0"),
              std::string::npos)
        << game.standardError();
}

const std::string aloneReason = "Could not load the hud: the folder ./Quillmoor/ is not beside the game. Unpack the "
                                "whole game folder and start the game inside it.";

// A program of the tests' own that reads the game's message box under Wine
// and presses its OK button (tests/windows/MessageBoxReader.cpp), built for
// Windows into `folder`.
fs::path buildMessageBoxReader(const fs::path& folder)
{
    const fs::path reader = folder / "message-box-reader.exe";
    commandStatus("x86_64-w64-mingw32-g++-posix -O2 -static -o " + quoted(reader.string()) + " " +
                  quoted(std::string(QUILLMOOR_SOURCE_DIR) + "/tests/windows/MessageBoxReader.cpp"));
    return reader;
}

// quillmoor.exe alone in a folder, as Explorer runs it from inside the zip:
// started from a terminal (its output read) it says why on standard error;
// double-clicked (nothing reads its output) a message box says it, which
// the player closes.
TEST_F(WindowsPackage, ProgramAloneInAFolderSaysToUnzipTheWholeFolder)
{
    const fs::path alone = zip.scratch.root / "alone";
    fs::create_directory(alone);
    fs::copy_file(zip.folder / "quillmoor.exe", alone / "quillmoor.exe");
    {
        GameProcess game({"wine", alone.string(), wineEnvironment(sharedPrefix()), {"quillmoor.exe"}}, false);
        EXPECT_EQ(game.waitForExit(90.0), fatalExitStatus) << "no end, or a box nobody reads";
        EXPECT_EQ(consoleText(game), "Couldnt find config.txt \nLoading standard settings.\n");
        std::string reason = game.standardError();
        reason.erase(std::remove(reason.begin(), reason.end(), '\r'), reason.end());
        EXPECT_EQ(reason, aloneReason + "\n");
    }

    const fs::path reader = buildMessageBoxReader(zip.scratch.root);
    ASSERT_TRUE(fs::is_regular_file(reader)) << "the message box reader did not build";
    int status = -1;
    std::thread doubleClicked([&] {
        status = commandStatus("cd " + quoted(alone.string()) + " && " +
                               wineCommand(sharedPrefix(), "wine quillmoor.exe </dev/null >/dev/null 2>&1"));
    });
    const CommandResult box = runCommand(wineCommand(sharedPrefix(), "wine " + quoted(reader.string()) + " 2>/dev/null"));
    doubleClicked.join();
    EXPECT_EQ(box.status, 0) << "no message box appeared";
    EXPECT_EQ(box.output, "Quillmoor cannot start: " + aloneReason);
    EXPECT_EQ(status, fatalExitStatus);
}

// The installer, run silently into a fresh Wine prefix as a player without
// administrator rights would run it.
class WindowsInstaller : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(setup.empty()) << "no setup.exe in " << packagesFolder() << "; run scripts/windows";
    }

    // Runs a Windows program in the prefix and waits until every process of
    // the prefix has ended (an uninstaller hands over to a copy of itself).
    int runAndWait(const std::string& windowsProgramAndArguments)
    {
        const int status = commandStatus(wineCommand(prefix, "wine " + windowsProgramAndArguments + " >/dev/null 2>&1"));
        commandStatus(wineCommand(prefix, "wineserver -w"));
        return status;
    }

    fs::path userFolder() const
    {
        for (const auto& entry : fs::directory_iterator(prefix / "drive_c/users"))
            if (entry.path().filename() != "Public")
                return entry.path();
        return {};
    }

    fs::path startMenuFolder() const
    {
        return userFolder() / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quillmoor";
    }

    std::vector<std::string> filesBelow(const fs::path& folder) const
    {
        std::vector<std::string> files;
        if (fs::is_directory(folder))
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                files.push_back(fs::relative(entry.path(), folder).string());
        std::sort(files.begin(), files.end());
        return files;
    }

    // The Unix path of a Windows path in the prefix.
    fs::path unixPath(const std::string& windowsPath) const
    {
        const std::string path = commandOutput(wineCommand(prefix, "winepath -u " + quoted(windowsPath) + " 2>/dev/null"));
        return path.substr(0, path.find('\n'));
    }

    // The Windows path of a Unix path.
    std::string windowsPath(const fs::path& path) const
    {
        const std::string windows = commandOutput(wineCommand(prefix, "winepath -w " + quoted(path.string()) + " 2>/dev/null"));
        return windows.substr(0, windows.find('\n'));
    }

    // A value of the game's uninstall entry, nothing when the entry or the
    // value is not there; a query that could not run at all fails the test,
    // so that it never passes for "not registered".
    std::optional<std::string> uninstallValue(const std::string& name) const
    {
        const CommandResult query = runCommand(wineCommand(
            prefix, "wine reg query 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillmoor' /v " +
                        name + " 2>&1"));
        if (query.status == 1 && query.output.find("Unable to find the specified registry") != std::string::npos)
            return std::nullopt;
        std::smatch value;
        if (query.status != 0 ||
            !std::regex_search(query.output, value, std::regex("\\s" + name + R"(\s+REG_\w+\s+([^\r\n]*))"))) {
            ADD_FAILURE() << "the registry query could not run (status " << query.status << "): " << query.output;
            return std::nullopt;
        }
        return value[1].str();
    }

    // Starts the game from its Start-menu shortcut: the shortcut's target in
    // the shortcut's working directory.
    GameStart startFromShortcut() const
    {
        const WindowsShortcut shortcut = readWindowsShortcut((startMenuFolder() / "Quillmoor.lnk").string());
        EXPECT_TRUE(shortcut.read) << "no Start-menu shortcut";
        return {"wine", unixPath(shortcut.workingDirectory).string(), wineEnvironment(prefix), {shortcut.target}};
    }

    fs::path setup = packageFile("-setup.exe");
    WinePrefix wine{"installer"};
    const fs::path& prefix = wine.folder();
};

TEST_F(WindowsInstaller, InstallsPerUserStartsFromItsShortcutAndUninstallsAllButConfig)
{
    ASSERT_EQ(runAndWait(quoted(setup.string()) + " /S"), 0);
    const fs::path installed = userFolder() / "AppData/Local/Programs/Quillmoor";
    ASSERT_TRUE(fs::is_regular_file(installed / "quillmoor.exe")) << "not installed under the user's programs";
    ASSERT_TRUE(fs::is_directory(installed / "Quillmoor/Content"));
    EXPECT_TRUE(uninstallValue("UninstallString").has_value()) << "no uninstaller registered for the user";
    const std::string installLocation = uninstallValue("InstallLocation").value_or("");
    EXPECT_TRUE(fs::equivalent(unixPath(installLocation), installed)) << installLocation;
    EXPECT_EQ(uninstallValue("DisplayIcon").value_or(""), installLocation + "\\quillmoor.exe,0");
    const int estimatedKb = std::stoi(uninstallValue("EstimatedSize").value_or("0"), nullptr, 16);
    std::uintmax_t installedBytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(installed))
        installedBytes += entry.is_regular_file() ? entry.file_size() : 0;
    EXPECT_NEAR(estimatedKb, int(installedBytes / 1024), int(installedBytes / 1024 / 10)) << "EstimatedSize";

    // The game's shortcut starts it in its own folder; the settings shortcut
    // opens the player's config.txt in Notepad; all show the game's icon.
    const WindowsShortcut shortcut = readWindowsShortcut((startMenuFolder() / "Quillmoor.lnk").string());
    ASSERT_TRUE(shortcut.read);
    EXPECT_EQ(lowercase(shortcut.target), lowercase(shortcut.workingDirectory + "\\quillmoor.exe"));
    EXPECT_TRUE(fs::equivalent(unixPath(shortcut.workingDirectory), installed));
    const WindowsShortcut settings = readWindowsShortcut((startMenuFolder() / "Quillmoor settings.lnk").string());
    ASSERT_TRUE(settings.read) << "no settings shortcut";
    EXPECT_EQ(lowercase(fs::path(unixPath(settings.target)).filename().string()), "notepad.exe") << settings.target;
    EXPECT_EQ(lowercase(settings.arguments), lowercase("\"" + shortcut.workingDirectory + "\\config.txt\""));
    for (const char* name : {"Quillmoor.lnk", "Quillmoor settings.lnk", "Uninstall Quillmoor.lnk"})
        EXPECT_EQ(lowercase(readWindowsShortcut((startMenuFolder() / name).string()).iconLocation), lowercase(shortcut.target))
            << name << " does not show the game's icon";

    // The config.txt the installer wrote holds the defaults, with a comment for each.
    const std::string config = readWholeFile(installed / "config.txt");
    EXPECT_EQ(config, "# Width of the game's window in pixels.\r\nwidth=1280;\r\n"
                      "# Height of the game's window in pixels.\r\nheight=720;\r\n"
                      "# true: a window of that size on the desktop; false: the whole screen.\r\nwindowed=true;\r\n");
    std::ofstream(installed / "config.txt") << "width=800;\nheight=600;\nwindowed=true;\n";
    {
        GameProcess game(startFromShortcut());
        ASSERT_TRUE(windowIsSized(game, 800, 600)) << game.standardError();
        ASSERT_TRUE(waitForTitleScreen(game)) << game.standardError();
        quit(game);
    }
    commandStatus(wineCommand(prefix, "wineserver -w"));

    ASSERT_EQ(runAndWait(quoted((installed / "uninstall.exe").string()) + " /S"), 0);
    EXPECT_EQ(filesBelow(installed), std::vector<std::string>{"config.txt"});
    EXPECT_FALSE(fs::exists(startMenuFolder())) << "the Start-menu folder stayed";
    EXPECT_FALSE(uninstallValue("UninstallString").has_value()) << "the uninstaller is still registered";
}

// Installed into a folder with blanks and letters beyond ASCII, then
// installed over: while the game runs a silent install fails and touches
// nothing; once it has ended, the new install removes what the old one
// shipped and leaves the player's config.txt as it was.
TEST_F(WindowsInstaller, UpgradeInAFolderOfAnyNameWaitsForTheGameAndLeavesNoOldFile)
{
    const std::string folder = "C:\\Spiele für alle\\Quillmoor";
    // The installer takes the rest of its command line after /D= as the
    // folder, unquoted; cmd hands the line over as it is written.
    ASSERT_EQ(runAndWait("cmd /c " + quoted(windowsPath(setup) + " /S /D=" + folder)), 0);
    const fs::path installed = unixPath(folder);
    ASSERT_TRUE(fs::is_regular_file(installed / "quillmoor.exe")) << "not installed into " << installed;
    const fs::path oldFile = installed / "Quillmoor/Content/Models/Brain/brain_old_name.obj";
    std::ofstream(oldFile) << "# a model an earlier version shipped under this name\n";
    const std::string playersConfig = "width=800;\nheight=600;\nwindowed=true;\n# mine\n";
    std::ofstream(installed / "config.txt") << playersConfig;

    {
        GameProcess game(startFromShortcut());
        ASSERT_TRUE(windowIsSized(game, 800, 600)) << game.standardError();
        ASSERT_TRUE(waitForTitleScreen(game)) << game.standardError();
        const int whileRunning = commandStatus(wineCommand(prefix, "wine " + quoted(setup.string()) + " /S >/dev/null 2>&1"));
        EXPECT_NE(whileRunning, 0) << "a silent install over the running game went on";
        EXPECT_TRUE(fs::exists(oldFile)) << "the install over the running game touched the files";
        quit(game);
    }
    commandStatus(wineCommand(prefix, "wineserver -w"));

    ASSERT_EQ(runAndWait(quoted(setup.string()) + " /S"), 0);
    EXPECT_TRUE(fs::is_regular_file(installed / "quillmoor.exe")) << "not installed over the old one";
    EXPECT_FALSE(fs::exists(oldFile)) << "the earlier version's file stayed";
    EXPECT_EQ(readWholeFile(installed / "config.txt"), playersConfig);
}

} // namespace
