#include "hud/Hud.hpp"
#include "support/GameProcess.hpp"
#include "support/PictureFile.hpp"
#include "support/ScratchDirectory.hpp"
#include "support/ScreenPictures.hpp"
#include "support/WindowsShortcut.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The Windows packages that scripts/windows made, played under Wine on the
// virtual display: the zip's own unpacked folder, and the installer in a
// fresh Wine prefix. QUILLMOOR_WINDOWS_PACKAGES names the folder that holds
// them (build-windows/package).
namespace fs = std::filesystem;

namespace {

constexpr int fatalExitStatus = 255; // -1 as the process's parent sees it under Wine

std::string commandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t read = 0;
        while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, read);
        pclose(pipe);
    }
    return output;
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
// Wine's own messages off, and no prompt to install its .NET or HTML parts.
std::vector<std::pair<std::string, std::string>> wineEnvironment(const fs::path& prefix)
{
    return {{"WINEPREFIX", prefix.string()}, {"WINEDEBUG", "-all"}, {"WINEDLLOVERRIDES", "mscoree,mshtml="}};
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

TEST_F(WindowsPackage, WidthOfLettersEndsWith255WithoutAWord)
{
    zip.writeConfig("width=wide;\n");
    GameProcess game(zip.start(), false);
    EXPECT_EQ(game.waitForExit(60.0), fatalExitStatus);
    EXPECT_EQ(game.standardOutput(), "");
    EXPECT_EQ(game.standardError(), "");
}

TEST_F(WindowsPackage, CtrlCInTheConsoleEndsWithZero)
{
    zip.writeConfig("width=800;\nheight=600;\nwindowed=true;\n");
    GameProcess game(zip.start());
    ASSERT_TRUE(waitForTitleScreen(game)) << game.standardError();
    game.sendSignal(SIGINT);
    EXPECT_EQ(game.waitForExit(60.0), 0);
    // Wine ends a program that does not handle Ctrl+C with 0 too; only the
    // game's own teardown writes this last line.
    EXPECT_TRUE(game.waitForTrace("Game over: quit normally.", 1.0)) << game.standardError();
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
    game.pressKey("w");
    game.moveMouse(60, 0);
    pauseSeconds(2.0);
    game.releaseKey("w");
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

    std::vector<std::string> filesBelow(const fs::path& folder) const
    {
        std::vector<std::string> files;
        if (fs::is_directory(folder))
            for (const auto& entry : fs::recursive_directory_iterator(folder))
                files.push_back(fs::relative(entry.path(), folder).string());
        std::sort(files.begin(), files.end());
        return files;
    }

    fs::path setup = packageFile("-setup.exe");
    WinePrefix wine{"installer"};
    const fs::path& prefix = wine.folder();
};

TEST_F(WindowsInstaller, InstallsPerUserStartsFromItsShortcutAndUninstallsAllButConfig)
{
    ASSERT_EQ(runAndWait(quoted(setup.string()) + " /S"), 0);
    const fs::path user = userFolder();
    const fs::path installed = user / "AppData/Local/Programs/Quillmoor";
    ASSERT_TRUE(fs::is_regular_file(installed / "quillmoor.exe")) << "not installed under the user's programs";
    ASSERT_TRUE(fs::is_directory(installed / "Quillmoor/Content"));
    const fs::path shortcutFile = user / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quillmoor/Quillmoor.lnk";
    ASSERT_TRUE(fs::is_regular_file(shortcutFile)) << "no Start-menu shortcut";
    EXPECT_NE(commandOutput(wineCommand(prefix, "wine reg query 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillmoor' 2>/dev/null"))
                  .find("UninstallString"),
              std::string::npos)
        << "no uninstaller registered for the user";

    // The shortcut's own target, started in its own working directory.
    const WindowsShortcut shortcut = readWindowsShortcut(shortcutFile.string());
    ASSERT_TRUE(shortcut.read);
    EXPECT_EQ(lowercase(shortcut.target), lowercase(shortcut.workingDirectory + "\\quillmoor.exe"));
    const std::string workingDirectory = commandOutput(wineCommand(prefix, "winepath -u " + quoted(shortcut.workingDirectory) + " 2>/dev/null"));
    ASSERT_FALSE(workingDirectory.empty());
    const fs::path unixWorkingDirectory = workingDirectory.substr(0, workingDirectory.find('\n'));
    EXPECT_TRUE(fs::equivalent(unixWorkingDirectory, installed));
    std::ofstream(installed / "config.txt") << "width=800;\nheight=600;\nwindowed=true;\n";
    {
        GameProcess game({"wine", unixWorkingDirectory.string(), wineEnvironment(prefix), {shortcut.target}});
        ASSERT_TRUE(waitForTitleScreen(game)) << game.standardError();
        quit(game);
    }
    commandStatus(wineCommand(prefix, "wineserver -w"));

    ASSERT_EQ(runAndWait(quoted((installed / "uninstall.exe").string()) + " /S"), 0);
    EXPECT_EQ(filesBelow(installed), std::vector<std::string>{"config.txt"});
    EXPECT_FALSE(fs::exists(shortcutFile.parent_path())) << "the Start-menu folder stayed";
    EXPECT_EQ(commandOutput(wineCommand(prefix, "wine reg query 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillmoor' 2>/dev/null"))
                  .find("UninstallString"),
              std::string::npos)
        << "the uninstaller is still registered";
}

} // namespace
