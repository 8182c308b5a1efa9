#pragma once

#include "support/ScratchDirectory.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// Where the started program's console lines (standard output) and trace
// (standard error) go: to files in its directory, which standardOutput() and
// standardError() read, or into a pipe whose reader has already gone, as
// `quillmoor | head -n 1` leaves it once head has its line.
enum class GameStreams { Files, OutputToGonePipe, BothToGonePipe };

// How to start a program that runs the game: the program, the directory it
// starts in, the environment variables set over the test's own and over the
// trace and debug context settings below, and the program's arguments (such
// as the Windows game that `wine` runs).
struct GameStart {
    std::string program;
    std::string directory;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> arguments = {};
    GameStreams streams = GameStreams::Files;
};

// How the real game is started in its scratch directory: through a launcher
// (a program and its arguments, which get the game's path last, such as a GL
// call tracer's `apitrace trace`) and with environment variables set over
// the test's own. Key input and the window are the game's own either way.
struct GameLaunch {
    std::vector<std::string> launcher;
    std::vector<std::pair<std::string, std::string>> environment;
    GameStreams streams = GameStreams::Files;
};

// The real quillmoor binary, started in a fresh temporary directory that
// holds its own config.txt and links to the project's content tree, so a
// test never touches the project itself. Driven with real X input. It runs
// with a debug GL context unless its environment sets QUILLMOOR_GL_DEBUG
// otherwise; with tracing on, a driver error on the trace fails the test when
// the process object goes. A program that ends on a signal the test did not
// send fails the test, naming the signal and showing the trace's last lines.
class GameProcess {
public:
    // Starts the game; without config text no config.txt is written. With
    // tracing on, the game's diagnostic texts land in standardError(). A
    // `missingFile` (relative to the Quillmoor folder, such as
    // "Content/Models/Brain/brain.obj") is left out of the game's tree, or,
    // given a `replacement`, holds those bytes instead of its own.
    explicit GameProcess(const std::optional<std::string>& configText, bool trace = true,
                         const std::string& missingFile = "",
                         const std::optional<std::string>& replacement = std::nullopt);
    // Starts the game with the config text as above, the way `launch` says.
    GameProcess(const std::optional<std::string>& configText, const GameLaunch& launch, bool trace = true);
    // Starts the given program instead, such as the installed launcher; its
    // output and the screenshots still go to a fresh temporary directory.
    explicit GameProcess(const GameStart& start, bool trace = true);
    ~GameProcess();

    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // The game's top-level X window, waiting for it to appear; 0 if it never does.
    unsigned long window(double timeoutSeconds = 60.0);
    // Width and height of the window as the X server sees it.
    bool windowSize(int& width, int& height);

    // Real key input through the XTEST extension (xdotool key names).
    void pressKey(const std::string& key);
    void releaseKey(const std::string& key);
    void tapKey(const std::string& key);
    // Real pointer motion by (dx, dy) pixels; the game reads it as turn and pitch.
    void moveMouse(int dx, int dy);
    // Asks the window to close the way a window manager's close button does.
    void requestClose();
    // Sends a signal to the game, as a terminal's Ctrl+C or a kill would.
    // An end on this signal is then the test's own doing.
    void sendSignal(int signalNumber);

    // Screenshot of the window as a PNG file; returns its path.
    std::string screenshot(const std::string& name);

    // Waits for the process to end; the exit status, or nullopt on timeout.
    std::optional<int> waitForExit(double timeoutSeconds = 30.0);
    // Waits until standard output, or the trace on standard error, contains the text.
    bool waitForOutput(const std::string& text, double timeoutSeconds = 30.0);
    bool waitForTrace(const std::string& text, double timeoutSeconds = 60.0);
    std::string standardOutput() const;
    std::string standardError() const;

    const std::string& directory() const { return workDirectory; }

private:
    void makeGameTree(const std::optional<std::string>& configText, const std::string& missingFile,
                      const std::optional<std::string>& replacement);
    void start(const GameStart& how, bool trace);
    bool running();
    void noteEnd(int status);
    pid_t gamePid() const;
    bool waitForText(const std::string& file, const std::string& text, double timeoutSeconds) const;

    const ScratchFolder scratch{"quillmoor-e2e"};
    const std::string workDirectory = scratch.root.string();
    bool traced = true;
    pid_t pid = -1; // of the started program until it has ended
    pid_t group = -1; // the process group the started program leads
    bool launched = false; // the game is a child of the started program
    std::optional<int> exitStatus;
    std::vector<int> signalsSent;
    unsigned long windowId = 0;
};

// Lets frames pass between inputs.
void pauseSeconds(double seconds);

// Succeeds when the game's window, as the X server sees it, is `width` by
// `height`; the failure says what it was instead, or that there was none.
testing::AssertionResult windowIsSized(GameProcess& game, int width, int height);
