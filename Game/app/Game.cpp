#include "app/Game.hpp"

#include "app/GlDebug.hpp"
#include "app/Input.hpp"
#include "audio/Sound.hpp"
#include "audio/SoundThread.hpp"
#include "base/ContentPaths.hpp"
#include "base/DebugTrace.hpp"
#include "base/ModelTable.hpp"
#include "base/Platform.hpp"
#include "base/ScreenSize.hpp"
#include "content/ReadAhead.hpp"
#include "gameplay/WaveManager.hpp"
#include "hud/Hud.hpp"
#include "render/Skybox.hpp"
#include "scene/Scene.hpp"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

int screenWidth;
int screenHeight;

namespace {

constexpr int fatalExitStatus = -1;
// How long the game waits for the sound to open or to close; a sound device
// answers within a tenth of a second, a sound server that does not answer
// within this never will.
constexpr std::chrono::seconds soundAnswerLimit{3};

// The window library's last complaint, for the line that says why the window
// did not open.
std::string lastWindowLibraryError;

void keepWindowLibraryError(int /*code*/, const char* description)
{
    lastWindowLibraryError = description;
}

// A failed start says why in one line on standard error (and, where no
// terminal shows it, in a box the player closes) and ends with -1.
[[noreturn]] void failStart(const std::string& reason)
{
    traceAndSay(reason);
    showStartFailure(reason);
    std::exit(fatalExitStatus);
}

// The OpenGL version and renderer a context without the game's demands gets,
// such as "3.0 Mesa 22.3.6 on llvmpipe (LLVM 15.0.6, 256 bits)"; empty when
// the driver gives no context at all.
std::string offeredOpenGl()
{
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* probe = glfwCreateWindow(64, 64, "Quillmoor", nullptr, nullptr);
    if (probe == nullptr)
        return "";
    glfwMakeContextCurrent(probe);
    const auto text = [](GLenum name) {
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value != nullptr ? value : "?");
    };
    const std::string offered = text(GL_VERSION) + " on " + text(GL_RENDERER);
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(probe);
    return offered;
}

// Why the game's window did not open: a size it does not ask for, a driver
// without OpenGL 3.3 core (with what the driver offers instead), or the
// window library's own words.
std::string windowRefusal(int width, int height)
{
    const std::string opening = "Failed to open GLFW window: ";
    if (!windowSizeAllowed(width, height))
        return opening + "the size " + std::to_string(width) + " x " + std::to_string(height) + " is outside " +
               std::to_string(smallestWindowSide) + " to " + std::to_string(largestWindowSide) + ".";
    // Kept before the probe, whose own window may leave another complaint.
    const std::string windowLibraryError = lastWindowLibraryError;
    const std::string offered = offeredOpenGl();
    if (!offered.empty())
        return opening + "no OpenGL 3.3 core profile; the driver offers OpenGL " + offered + ".";
    return opening + (windowLibraryError.empty() ? "the window library gave no reason." : windowLibraryError);
}

// Why a load of the start could not finish: the game's folder missing as a
// whole (a program copied out of its folder alone), or the file that ended it.
std::string loadFailure(const std::string& what)
{
    std::error_code error;
    if (!std::filesystem::is_directory(gameFolder, error))
        return what + ": the folder " + gameFolder +
               " is not beside the game. Unpack the whole game folder and start the game inside it.";
    const std::string cause = lastFileFault();
    if (cause.empty())
        return what + ". Please restart and try again.";
    return what + ": " + cause + (cause.back() == '.' ? "" : ".");
}

// GLEW's loader can miss these four on some drivers; take them straight from
// the window library so vertex arrays and mip-map generation always resolve.
void reloadCoreEntryPoints()
{
    glGenVertexArrays = reinterpret_cast<PFNGLGENVERTEXARRAYSPROC>(glfwGetProcAddress("glGenVertexArrays"));
    glBindVertexArray = reinterpret_cast<PFNGLBINDVERTEXARRAYPROC>(glfwGetProcAddress("glBindVertexArray"));
    glDeleteVertexArrays =
        reinterpret_cast<PFNGLDELETEVERTEXARRAYSPROC>(glfwGetProcAddress("glDeleteVertexArrays"));
    glGenerateMipmap = reinterpret_cast<PFNGLGENERATEMIPMAPPROC>(glfwGetProcAddress("glGenerateMipmap"));
}

} // namespace

bool titleStartRequested(int firstSpaceRead, int secondSpaceRead)
{
    return firstSpaceRead == GLFW_PRESS && secondSpaceRead == GLFW_RELEASE;
}

std::vector<StartFile> startFiles(int width, int height)
{
    std::vector<StartFile> files;
    const auto add = [&files](StartFile::Kind kind, const std::vector<std::string>& paths) {
        for (const std::string& path : paths)
            files.push_back({kind, path});
    };
    add(StartFile::Picture, hudPicturePaths(width, height));
    add(StartFile::Model, modelPaths());
    add(StartFile::Picture, skyFacePaths());
    add(StartFile::Model, {skySpherePath()});
    return files;
}

bool windowSizeAllowed(int width, int height)
{
    const auto allowed = [](int side) { return side >= smallestWindowSide && side <= largestWindowSide; };
    return allowed(width) && allowed(height);
}

GameState stateAfterMatchUpdate(GameState state, bool won, bool lost)
{
    if (won)
        state = Won;
    if (lost)
        state = Lost;
    return state;
}

Game::Game(const Config& config)
    : width(config.width), height(config.height), windowed(config.windowed)
{
}

Game::~Game()
{
    closeSound(std::move(sound), soundAnswerLimit);
}

void Game::init()
{
    glfwSetErrorCallback(keepWindowLibraryError);
    if (!glfwInit())
        failStart("Failed to initialize GLFW: " + lastWindowLibraryError);

    glfwWindowHint(GLFW_SAMPLES, 4);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    if (glDebugRequested())
        glfwWindowHint(GLFW_OPENGL_DEBUG_CONTEXT, GLFW_TRUE);
    GLFWmonitor* monitor = nullptr;
    if (!windowed) {
        glfwWindowHint(GLFW_REFRESH_RATE, 60);
        monitor = glfwGetPrimaryMonitor();
    }

    if (windowSizeAllowed(width, height))
        window = glfwCreateWindow(width, height, "Quillmoor", monitor, nullptr);
    if (window == nullptr) {
        const std::string refusal = windowRefusal(width, height);
        glfwTerminate();
        failStart(refusal);
    }
    glfwMakeContextCurrent(window);
    // Follow the display's refresh instead of drawing frames nobody sees.
    glfwSwapInterval(1);

    // Sticky keys let a press and release between two frames still be read;
    // sticky mouse buttons wait for the start of the match.
    glfwSetInputMode(window, GLFW_STICKY_KEYS, 1);
    glfwSetInputMode(window, GLFW_STICKY_MOUSE_BUTTONS, 0);
    glfwSetCursorPos(window, width / 2, height / 2);
    // The mouse turns the view without limit: the input step re-centres the
    // hidden cursor every frame and reads the motion.
    glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_DISABLED);

    glClearColor(0.0f, 0.0f, 0.4f, 0.0f);

    glewExperimental = GL_TRUE;
    if (glewInit() != GLEW_OK) {
        glfwTerminate();
        failStart("Failed to initialize GLEW.");
    }
    reloadCoreEntryPoints();
    if (glDebugRequested())
        routeGlDebugOutput();

    // The GL state every pass assumes between its own temporary changes.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

void Game::run()
{
    // The start's pictures are decoded and its models imported on a second
    // thread while the loads before each of them run; it ends once the scene
    // has loaded.
    auto startReads = std::make_unique<ReadAhead>(startFiles(width, height));
    const auto failLoad = [&startReads](const std::string& what) {
        // The thread must not go on reading while the process ends.
        startReads->stop();
        failStart(loadFailure(what));
    };

    // The title picture is shown as soon as it is loaded and stays up while
    // the rest of the HUD and the scene load.
    auto hud = std::make_unique<Hud>();
    if (!hud->loadTitle(*startReads))
        failLoad("Could not load the hud");
    hud->drawLoadingScreen();
    glfwSwapBuffers(window);
    traceFirstPresent(Title);
    // No GL call runs while the sound opens (see openSound); the read-ahead
    // goes on decoding the HUD's pictures meanwhile.
    std::unique_ptr<Sound> openedSound = openSound(audio::createMixerAudioSystem, soundAnswerLimit);
    if (!hud->loadMatchPictures(*startReads))
        failLoad("Could not load the hud");

    auto scene = std::make_unique<Scene>(std::move(openedSound));
    if (!scene->load(*startReads))
        failLoad("Could not load the scene");
    debugTrace("Scene loaded.");
    startReads.reset();

    auto waveManager = std::make_unique<WaveManager>(scene.get(), hud.get());
    waveManager->start();

    GlfwInputPlatform input(window);
    fpsTimer = glfwGetTime();
    do {
        const int drawnState = state;
        runFrame(input, *hud, *scene, *waveManager);
        glfwSwapBuffers(window);
        traceFirstPresent(drawnState);
        glfwPollEvents();
    } while (!quitRequested(input));

    // NOTE: the sound outlives the scene and stays until the process ends, so
    // that the music plays on until the window closes rather than stopping
    // while the match is torn down.
    sound = std::move(scene->sound);
    // Leaving releases the wave manager, the scene and the HUD, in this
    // order, while the GL context still exists.
}

void Game::runFrame(InputPlatform& input, Hud& hud, Scene& scene, WaveManager& waveManager)
{
    switch (state) {
    case Title:
        runTitleFrame(hud);
        break;
    case Playing:
        processInput(input);
        if (!helpShown) {
            waveManager.update();
            state = stateAfterMatchUpdate(static_cast<GameState>(state), waveManager.won, waveManager.lost);
        }
        scene.render();
        hud.draw();
        break;
    case Won:
        processInput(input);
        scene.render();
        hud.drawEndScreen(1.0f);
        break;
    case Lost:
        processInput(input);
        scene.render();
        hud.drawEndScreen(0.0f);
        break;
    }
}

void Game::runTitleFrame(Hud& hud)
{
    hud.drawLoadingScreen();
    glfwSetCursorPos(window, screenWidth / 2, screenHeight / 2);

    const int firstRead = glfwGetKey(window, GLFW_KEY_SPACE);
    if (firstRead != GLFW_PRESS)
        return;
    if (!titleStartRequested(firstRead, glfwGetKey(window, GLFW_KEY_SPACE)))
        return;

    state = Playing;
    // Turning sticky keys off and on again drops every press that was
    // released but not yet read, so nothing typed on the title screen
    // reaches the match.
    glfwSetInputMode(window, GLFW_STICKY_KEYS, 0);
    glfwSetInputMode(window, GLFW_STICKY_KEYS, 1);
    glfwSetInputMode(window, GLFW_STICKY_MOUSE_BUTTONS, 1);
    hud.releaseTitlePicture();
}

// Start-up milestones for the trace (the bench times them): the first
// presented title picture and the first presented frame of the match.
void Game::traceFirstPresent(int drawnState)
{
    if (drawnState == Title && !titleShown) {
        titleShown = true;
        debugTrace("Title picture shown.");
    }
    if (drawnState == Playing && !matchShown) {
        matchShown = true;
        debugTrace("Match playable.");
    }
}

bool Game::quitRequested(InputPlatform& input) const
{
    return input.key(GLFW_KEY_ESCAPE) == GLFW_PRESS || glfwWindowShouldClose(window) || quitSignalled();
}
