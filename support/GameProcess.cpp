#include "support/GameProcess.hpp"

#include "support/WholeFile.hpp"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string runCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    pclose(pipe);
    return output;
}

std::string makeScratchDirectory()
{
    char pattern[] = "/tmp/quillmoor-e2e-XXXXXX";
    return mkdtemp(pattern);
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Mirrors the tree at `source` into `target` as links, except for the one
// path `missing` below it: the folders on its way become real folders whose
// other entries are links.
void linkTreeWithout(const fs::path& source, const fs::path& target, const fs::path& missing)
{
    fs::create_directory(target);
    const fs::path step = *missing.begin();
    const fs::path rest = missing.lexically_relative(step);
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        const fs::path name = entry.path().filename();
        if (name != step)
            fs::create_symlink(entry.path(), target / name);
        else if (rest != ".")
            linkTreeWithout(entry.path(), target / name, rest);
    }
}

// The trace lines of error-type driver messages, one a line.
std::string driverErrors(const std::string& trace)
{
    std::string errors;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("GL debug: error ", 0) == 0)
            errors += line + "\n";
    }
    return errors;
}

} // namespace

void pauseSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

testing::AssertionResult windowIsSized(GameProcess& game, int width, int height)
{
    int shownWidth = 0;
    int shownHeight = 0;
    if (!game.windowSize(shownWidth, shownHeight))
        return testing::AssertionFailure() << "no window whose size could be read";
    if (shownWidth != width || shownHeight != height)
        return testing::AssertionFailure() << "the window is " << shownWidth << "x" << shownHeight << ", not "
                                           << width << "x" << height;
    return testing::AssertionSuccess();
}

GameProcess::GameProcess(const std::optional<std::string>& configText, bool trace, const std::string& missingFile,
                         const std::optional<std::string>& replacement)
    : workDirectory(makeScratchDirectory())
{
    makeGameTree(configText, missingFile, replacement);
    start({QUILLMOOR_BINARY, workDirectory, {}}, trace);
}

GameProcess::GameProcess(const std::optional<std::string>& configText, const GameLaunch& launch, bool trace)
    : workDirectory(makeScratchDirectory()), launched(!launch.launcher.empty())
{
    makeGameTree(configText, "", std::nullopt);
    if (!launched) {
        start({QUILLMOOR_BINARY, workDirectory, launch.environment}, trace);
        return;
    }
    std::vector<std::string> arguments(launch.launcher.begin() + 1, launch.launcher.end());
    arguments.push_back(QUILLMOOR_BINARY);
    start({launch.launcher.front(), workDirectory, launch.environment, arguments}, trace);
}

void GameProcess::makeGameTree(const std::optional<std::string>& configText, const std::string& missingFile,
                               const std::optional<std::string>& replacement)
{
    const fs::path content = fs::path(QUILLMOOR_SOURCE_DIR) / "Quillmoor";
    if (missingFile.empty())
        fs::create_directory_symlink(content, fs::path(workDirectory) / "Quillmoor");
    else
        linkTreeWithout(content, fs::path(workDirectory) / "Quillmoor", missingFile);
    // The folders on the way to the missing file are real ones, so this
    // writes into the scratch tree only.
    if (!missingFile.empty() && replacement)
        std::ofstream(fs::path(workDirectory) / "Quillmoor" / missingFile, std::ios::binary) << *replacement;
    if (configText)
        std::ofstream(workDirectory + "/config.txt") << *configText;
}

GameProcess::GameProcess(const GameStart& how, bool trace)
    : workDirectory(makeScratchDirectory())
{
    start(how, trace);
}

void GameProcess::start(const GameStart& how, bool trace)
{
    traced = trace;
    const std::string outPath = workDirectory + "/stdout.txt";
    const std::string errPath = workDirectory + "/stderr.txt";
    std::vector<char*> argv{const_cast<char*>(how.program.c_str())};
    for (const std::string& argument : how.arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid = fork();
    // Both sides set the group, so that it exists whichever runs first.
    if (pid > 0) {
        setpgid(pid, pid);
        group = pid;
    }
    if (pid == 0) {
        setpgid(0, 0);
        if (chdir(how.directory.c_str()) != 0)
            _exit(120);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (trace)
            setenv("QUILLMOOR_TRACE", "1", 1);
        else
            unsetenv("QUILLMOOR_TRACE");
        setenv("QUILLMOOR_GL_DEBUG", "1", 1);
        // Last, so that a start can say otherwise (the bench times starts
        // without the debug context).
        for (const auto& [name, value] : how.environment)
            setenv(name.c_str(), value.c_str(), 1);
        execvp(how.program.c_str(), argv.data());
        _exit(121);
    }
}

GameProcess::~GameProcess()
{
    // The whole group: a game under a launcher, and any helper process the
    // game started and left behind.
    if (group > 0)
        kill(-group, SIGKILL);
    if (pid > 0)
        waitpid(pid, nullptr, 0);
    if (traced) {
        EXPECT_EQ(driverErrors(standardError()), "") << "the driver reported errors";
    }
    std::error_code ignored;
    fs::remove_all(workDirectory, ignored);
}

unsigned long GameProcess::window(double timeoutSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    while (windowId == 0 && running() && secondsSince(start) < timeoutSeconds) {
        const std::string found = runCommand("xdotool search --onlyvisible --pid " + std::to_string(gamePid()) +
                                             " 2>/dev/null");
        windowId = std::strtoul(found.c_str(), nullptr, 10);
        if (windowId == 0)
            pauseSeconds(0.2);
    }
    return windowId;
}

bool GameProcess::windowSize(int& width, int& height)
{
    if (window() == 0)
        return false;
    const std::string info = runCommand("xwininfo -id " + std::to_string(windowId));
    const std::size_t w = info.find("Width:");
    const std::size_t h = info.find("Height:");
    if (w == std::string::npos || h == std::string::npos)
        return false;
    width = std::atoi(info.c_str() + w + 6);
    height = std::atoi(info.c_str() + h + 7);
    return true;
}

void GameProcess::pressKey(const std::string& key)
{
    window();
    runCommand("xdotool keydown " + key);
}

void GameProcess::releaseKey(const std::string& key)
{
    runCommand("xdotool keyup " + key);
}

void GameProcess::tapKey(const std::string& key)
{
    pressKey(key);
    pauseSeconds(0.1);
    releaseKey(key);
}

void GameProcess::moveMouse(int dx, int dy)
{
    window();
    runCommand("xdotool mousemove_relative -- " + std::to_string(dx) + " " + std::to_string(dy));
}

void GameProcess::requestClose()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || window() == 0)
        return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = windowId;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, windowId, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

void GameProcess::sendSignal(int signalNumber)
{
    // To the whole process group, as a terminal sends Ctrl+C: the game and
    // whatever started it there (such as the terminal program it runs in).
    if (running())
        kill(-group, signalNumber);
}

std::string GameProcess::screenshot(const std::string& name)
{
    const std::string path = workDirectory + "/" + name + ".png";
    // NOTE: import waits forever on a window that goes away under it.
    runCommand("timeout 20 import -window " + std::to_string(window()) + " " + path + " 2>/dev/null");
    return path;
}

// The game's own process: the started one, or under a launcher its child.
pid_t GameProcess::gamePid() const
{
    if (!launched)
        return pid;
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    pid_t child = -1;
    children >> child;
    return child;
}

bool GameProcess::running()
{
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return pid > 0;
}

std::optional<int> GameProcess::waitForExit(double timeoutSeconds)
{
    const auto start = std::chrono::steady_clock::now();
    while (running() && secondsSince(start) < timeoutSeconds)
        pauseSeconds(0.05);
    return exitStatus;
}

bool GameProcess::waitForOutput(const std::string& text, double timeoutSeconds)
{
    return waitForText("stdout.txt", text, timeoutSeconds);
}

bool GameProcess::waitForTrace(const std::string& text, double timeoutSeconds)
{
    return waitForText("stderr.txt", text, timeoutSeconds);
}

bool GameProcess::waitForText(const std::string& file, const std::string& text, double timeoutSeconds) const
{
    const auto start = std::chrono::steady_clock::now();
    while (secondsSince(start) < timeoutSeconds) {
        if (readWholeFile(fs::path(workDirectory) / file).find(text) != std::string::npos)
            return true;
        // Often enough that the moment a line is seen is the moment it came,
        // to a hundredth of a second: the bench times the game's start by it.
        pauseSeconds(0.01);
    }
    return false;
}

std::string GameProcess::standardOutput() const
{
    return readWholeFile(fs::path(workDirectory) / "stdout.txt");
}

std::string GameProcess::standardError() const
{
    return readWholeFile(fs::path(workDirectory) / "stderr.txt");
}
