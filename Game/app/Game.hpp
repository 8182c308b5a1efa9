#pragma once

#include "app/Config.hpp"

#include <memory>
#include <string>
#include <vector>

struct GLFWwindow;
struct StartFile;
class Hud;
class InputPlatform;
class Scene;
class Sound;
class WaveManager;

// The screen the game is on. Won and Lost are final; only quitting leaves them.
enum GameState : int {
    Title = 0,
    Playing = 1,
    Won = 2,
    Lost = 3,
};

// Reading of Space on the title screen: the first read says pressed and the
// second says released, i.e. the key went down and up since the last poll.
bool titleStartRequested(int firstSpaceRead, int secondSpaceRead);

// Window sides the game asks for, in pixels. Outside this range the window
// library aborts or the X library ends the process, so such a size ends the
// start as a window that cannot open.
constexpr int smallestWindowSide = 1;
constexpr int largestWindowSide = 16384;
bool windowSizeAllowed(int width, int height);

// Every file of the start that is known before anything loads, in the order
// the start loads them: the HUD's pictures, the scene's models, the sky's
// faces and its sphere.
std::vector<StartFile> startFiles(int width, int height);

// The match outcome after a wave-manager update; Lost wins over Won.
GameState stateAfterMatchUpdate(GameState state, bool won, bool lost);

// The application: owns the window and runs the main loop.
class Game {
public:
    explicit Game(const Config& config);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Opens the window with its GL context and sets the GL state the rest of
    // the game assumes. Returns only on success; a failure ends the process.
    void init();

    // The main loop; returns when the player quits.
    void run();

    // One frame of the current screen state: input through `input`, update,
    // render, HUD. Presenting is left to the loop. Title frames read the
    // window itself.
    void runFrame(InputPlatform& input, Hud& hud, Scene& scene, WaveManager& waveManager);
    // Escape is held, or the window was asked to close.
    bool quitRequested(InputPlatform& input) const;

    GLFWwindow* window = nullptr;
    int state = Title;
    int width;
    int height;
    bool windowed;

private:
    void runTitleFrame(Hud& hud);
    void traceFirstPresent(int drawnState);

    bool titleShown = false; // the title picture has been presented
    bool matchShown = false; // a frame of the match has been presented
    std::unique_ptr<Sound> sound; // the match's sound once its scene is gone
};
