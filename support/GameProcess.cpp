#include "support/GameProcess.hpp"

#include "support/WholeFile.hpp"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// A signal's name as the system writes it, such as "SIGPIPE".
std::string signalName(int signalNumber)
{
    const char* abbreviation = sigabbrev_np(signalNumber);
    return abbreviation != nullptr ? std::string("SIG") + abbreviation : "signal " + std::to_string(signalNumber);
}

// The last `count` lines of a text.
std::string lastLines(const std::string& text, int count)
{
    std::size_t start = text.size();
    for (int line = 0; line <= count; ++line) {
        start = start > 0 ? text.rfind('\n', start - 1) : std::string::npos;
        if (start == std::string::npos)
            return text;
    }
    return text.substr(start + 1);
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
{
    makeGameTree(configText, missingFile, replacement);
    start({QUILLMOOR_BINARY, workDirectory, {}}, trace);
}

GameProcess::GameProcess(const std::optional<std::string>& configText, const GameLaunch& launch, bool trace)
    : launched(!launch.launcher.empty())
{
    makeGameTree(configText, "", std::nullopt);
    if (!launched) {
        start({QUILLMOOR_BINARY, workDirectory, launch.environment, {}, launch.streams}, trace);
        return;
    }
    std::vector<std::string> arguments(launch.launcher.begin() + 1, launch.launcher.end());
    arguments.push_back(QUILLMOOR_BINARY);
    start({launch.launcher.front(), workDirectory, launch.environment, arguments, launch.streams}, trace);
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
    // The reading end closes before the program starts, so every write to
    // the pipe fails as one to a reader that has exited.
    int gonePipe[2] = {-1, -1};
    if (how.streams != GameStreams::Files) {
        if (pipe2(gonePipe, O_CLOEXEC) != 0)
            ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        close(gonePipe[0]);
    }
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
        const int out = how.streams == GameStreams::Files
                            ? open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                            : gonePipe[1];
        const int err = how.streams == GameStreams::BothToGonePipe
                            ? gonePipe[1]
                            : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // As a shell starts it, whatever the test runner does with the signal.
        std::signal(SIGPIPE, SIG_DFL);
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
    if (gonePipe[1] >= 0)
        close(gonePipe[1]);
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
    signalsSent.push_back(signalNumber);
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
        noteEnd(status);
    }
    return pid > 0;
}

// The exit status as a shell gives it (128 and the number for a signal); an
// end on a signal that the test did not send is a failure of its own.
void GameProcess::noteEnd(int status)
{
    if (WIFEXITED(status)) {
        exitStatus = WEXITSTATUS(status);
        return;
    }
    const int signalNumber = WTERMSIG(status);
    exitStatus = 128 + signalNumber;
    if (std::find(signalsSent.begin(), signalsSent.end(), signalNumber) == signalsSent.end())
        ADD_FAILURE() << "the game ended on " << signalName(signalNumber) << "; the trace's last lines:\n"
                      << lastLines(standardError(), 10);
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
