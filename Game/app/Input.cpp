/*
 * Turns one frame's keyboard and mouse readings into global values. processInput clears the
 * per-frame requests, measures the time since its last call and then runs one reader after
 * another; readMovement needs the frame time set before it. The settings, the selected trap and
 * the walk speed carry over from frame to frame. Reading has a side effect: with sticky input on,
 * reading a key that was pressed and already released also clears its press, so the number and
 * order of reads matter.
 */
#include "app/Input.hpp"

#include "base/ScreenSize.hpp"
#include "base/TrapTypes.hpp"
#include "render/RenderState.hpp"

#include <GLFW/glfw3.h>

#include <iostream>

float walkSpeed;
bool jumpArmed;
int selectedTrap;
bool soundMuted;
bool cheatMode;
bool helpShown;
bool showFrames;
bool wireframe;
int textureQuality;
int mipmapMode;
bool frustumCulling;
bool transparency;
float gammaSetting;
bool physicsDebug;
bool placeRequested;
float cameraPitch;

float frameTime;
float turnAngle;
glm::vec3 moveOffset;
float animationSpeed;
bool jumpRequested;
bool throwRequested;
bool effectRequested;
int effectKind;
glm::vec3 effectPosition;
int triangleCount;

double fpsTimer;
int frameCounter;
int framesPerSecond;

namespace {

constexpr float normalWalkSpeed = 5.0f;  // world units per second
constexpr float runWalkSpeed = 8.0f;     // world units per second, Shift held
constexpr float walkAnimationRate = 1.5f;
constexpr float mouseSensitivity = 0.1f; // degrees per pixel
constexpr float gammaStep = 0.01f;

bool clockStarted;
double lastFrameTime; // seconds

// Sticky input makes "pressed, then released since the last read" visible as
// a first read of 1 followed by a second read of 0: a click fires exactly
// once, in the frame after the release.
bool clicked(InputPlatform& platform, int key)
{
    // The second read happens only after a first one of pressed. A key still down reads as pressed
    // both times and gives false.
    return platform.key(key) == GLFW_PRESS && platform.key(key) == GLFW_RELEASE;
}

bool buttonClicked(InputPlatform& platform, int button)
{
    return platform.mouseButton(button) == GLFW_PRESS && platform.mouseButton(button) == GLFW_RELEASE;
}

bool held(InputPlatform& platform, int key)
{
    // With sticky keys, a tap that began and ended between two frames still counts as held for
    // this one read.
    return platform.key(key) == GLFW_PRESS;
}

void announce(const char* message)
{
    std::cout << message << std::endl;
}

// placeRequested is not cleared here: once set by a right click, it stays set across calls of
// processInput.
void clearFrameValues()
{
    triangleCount = 0;
    effectRequested = false;
    animationSpeed = 0.0f;
    moveOffset = glm::vec3(0.0f);
    jumpRequested = false;
    throwRequested = false;
    turnAngle = 0.0f;
}

void readMouse(InputPlatform& platform)
{
    double x = 0.0;
    double y = 0.0;
    platform.cursorPos(x, y);
    // Centred again after the reading, so that the next distance from the centre is only the
    // motion made since.
    platform.setCursorPos(screenWidth / 2, screenHeight / 2);
    // With a screen width of 1280 and the cursor at 650, the turn is (640 - 650) * 0.1 = -1
    // degree. It holds for this frame alone, while the pitch below adds up over the frames.
    turnAngle = static_cast<float>((screenWidth / 2 - x) * mouseSensitivity);
    cameraPitch += static_cast<float>((screenHeight / 2 - y) * mouseSensitivity);
}

void readMovement(InputPlatform& platform)
{
    // The speed of this frame is the one before Shift changes it, so running
    // starts with the frame after the press.
    const float speed = walkSpeed;
    if (held(platform, GLFW_KEY_W)) {
        animationSpeed += walkAnimationRate;
        moveOffset.z += speed * frameTime;
    }
    if (held(platform, GLFW_KEY_S)) {
        animationSpeed -= walkAnimationRate;
        moveOffset.z -= speed * frameTime;
    }
    if (held(platform, GLFW_KEY_D))
        moveOffset.x -= speed * frameTime;
    if (held(platform, GLFW_KEY_A))
        moveOffset.x += speed * frameTime;
    if (held(platform, GLFW_KEY_LEFT_SHIFT)) {
        walkSpeed = runWalkSpeed;
        // Must follow W and S, because it doubles the rate they have set: W with Shift gives 1.5 *
        // 2 = 3.
        animationSpeed *= 2.0f;
        // The second read shows a release that the sticky press hid, and the speed falls back to
        // 5. A Shift still down reads as pressed again and leaves 8 for the next frame.
        if (platform.key(GLFW_KEY_LEFT_SHIFT) == GLFW_RELEASE)
            walkSpeed = normalWalkSpeed;
    }
}

void readMute(InputPlatform& platform)
{
    if (!clicked(platform, GLFW_KEY_M))
        return;
    soundMuted = !soundMuted;
    announce(soundMuted ? "[SOUND]: MUTED" : "[SOUND]: ENTMUTED");
}

// One jump per press, at the press; the key must be released before the next.
void readJump(InputPlatform& platform)
{
    if (platform.key(GLFW_KEY_SPACE) != GLFW_PRESS)
        return;
    // While Space stays down the flag remains false, so holding the key gives a single jump. A
    // quick tap jumps and arms again in the same frame, since the read below already shows the
    // release.
    if (jumpArmed) {
        jumpRequested = true;
        jumpArmed = false;
    }
    if (platform.key(GLFW_KEY_SPACE) == GLFW_RELEASE)
        jumpArmed = true;
}

void readCheatMode(InputPlatform& platform)
{
    if (!clicked(platform, GLFW_KEY_G))
        return;
    // Announced before the flip, so the old value picks the message: a mode that is still off
    // prints ON.
    announce(cheatMode ? "[CHEATMODE]: OFF" : "[CHEATMODE]: ON");
    cheatMode = !cheatMode;
}

void readActions(InputPlatform& platform)
{
    if (buttonClicked(platform, GLFW_MOUSE_BUTTON_LEFT)) {
        throwRequested = true;
        selectedTrap = SlotBooks;
    }
    // Tested after the left button, which selects the books, so clicking both in one frame throws
    // and places nothing.
    if (buttonClicked(platform, GLFW_MOUSE_BUTTON_RIGHT) && selectedTrap != SlotBooks)
        placeRequested = true;

    // With several slot keys held the later one wins.
    if (held(platform, GLFW_KEY_1))
        selectedTrap = SlotBooks;
    for (const TrapType& type : trapTypes()) {
        if (held(platform, type.selectKey))
            selectedTrap = slotOf(type);
    }
}

void toggle(bool& setting, const char* onMessage, const char* offMessage)
{
    setting = !setting;
    announce(setting ? onMessage : offMessage);
}

void readSettings(InputPlatform& platform)
{
    if (clicked(platform, GLFW_KEY_F1))
        toggle(helpShown, "[SETTING]: Help ON", "[SETTING]: Help OFF");
    if (clicked(platform, GLFW_KEY_F2))
        toggle(showFrames, "[SETTING]: Frames ON", "[SETTING]: Frames OFF");
    if (clicked(platform, GLFW_KEY_F3)) {
        toggle(wireframe, "[SETTING]: Wireframe ON", "[SETTING]: Wireframe OFF");
        platform.setWireframe(wireframe);
    }
    if (clicked(platform, GLFW_KEY_F4)) {
        textureQuality = textureQuality == 1 ? 0 : 1;
        announce(textureQuality == 0 ? "[SETTING]: Texture Quality NEAREST"
                                     : "[SETTING]: Texture Quality LINEAR");
    }
    if (clicked(platform, GLFW_KEY_F5)) {
        // Cycles through 0, 1 and 2; from the start value 2 the first press gives (2 + 1) % 3 = 0,
        // which is OFF. The value indexes the messages, so it must stay within 0 to 2.
        mipmapMode = (mipmapMode + 1) % 3;
        static const char* const messages[] = {"[SETTING]: Mip Mapping OFF",
                                               "[SETTING]: Mip Mapping NEAREST",
                                               "[SETTING]: Mip Mapping LINEAR"};
        announce(messages[mipmapMode]);
    }
    if (clicked(platform, GLFW_KEY_F8))
        toggle(frustumCulling, "[SETTING]: View Frustum Culling ON",
               "[SETTING]: View Frustum Culling OFF");
    // Only the setting: every draw that blends switches blending on and off
    // around itself while it is on.
    if (clicked(platform, GLFW_KEY_F9))
        toggle(transparency, "[SETTING]: Transparency ON", "[SETTING]: Transparency OFF");
    // Held rather than clicked: one step for each frame, so 50 frames add about 0.5.
    if (held(platform, GLFW_KEY_F10))
        gammaSetting += gammaStep;
    if (held(platform, GLFW_KEY_F11))
        gammaSetting -= gammaStep;
    if (clicked(platform, GLFW_KEY_F12))
        toggle(physicsDebug, "[SETTING]: Physics Debug Mode ON",
               "[SETTING]: Physics Debug Mode OFF");
}

void countFrame(double now)
{
    ++frameCounter;
    lastFrameTime = now;
    // The first frame at or past the full second closes the count, so the figure is the number of
    // frames in one second or slightly more.
    if (now - fpsTimer >= 1.0) {
        framesPerSecond = frameCounter;
        frameCounter = 0;
        fpsTimer = now;
    }
}

} // namespace

void processInput(InputPlatform& platform)
{
    clearFrameValues();

    // Starting the clock at the first call keeps the time spent loading and on the title screen
    // out of the first movement step.
    if (!clockStarted) {
        lastFrameTime = platform.time();
        clockStarted = true;
    }
    // The same reading becomes lastFrameTime in countFrame, so the time the readers take counts
    // towards the next frame instead of being lost.
    const double now = platform.time();
    frameTime = static_cast<float>(now - lastFrameTime);

    readMouse(platform);
    readMovement(platform);
    readMute(platform);
    readJump(platform);
    readCheatMode(platform);
    readActions(platform);
    readSettings(platform);
    countFrame(now);
}

void resetInputState()
{
    walkSpeed = normalWalkSpeed;
    jumpArmed = true;
    selectedTrap = SlotBooks;
    soundMuted = false;
    cheatMode = false;
    helpShown = false;
    showFrames = false;
    wireframe = false;
    // 1 is LINEAR here and 2 is LINEAR for mipmapMode, as the messages of F4 and F5 show.
    textureQuality = 1;
    mipmapMode = 2;
    frustumCulling = true;
    transparency = true;
    gammaSetting = 2.5f;
    physicsDebug = false;
    placeRequested = false;
    cameraPitch = 0.0f;

    clearFrameValues();
    frameTime = 0.0f;
    effectKind = HitBookOnEnemy;
    effectPosition = glm::vec3(0.0f);

    fpsTimer = 0.0;
    frameCounter = 0;
    framesPerSecond = 0;
    clockStarted = false;
    lastFrameTime = 0.0;
}

// Settings hold their start values from the moment the program starts.
namespace {
// The comma expression calls the reset and yields true. Globals of one source file are initialised
// in the order of their definitions, so this must stay below the variables it sets, or their own
// initialisation could follow the reset.
const bool inputStateReady = (resetInputState(), true);
}

double GlfwInputPlatform::time()
{
    return glfwGetTime();
}

void GlfwInputPlatform::cursorPos(double& x, double& y)
{
    glfwGetCursorPos(window, &x, &y);
}

void GlfwInputPlatform::setCursorPos(double x, double y)
{
    glfwSetCursorPos(window, x, y);
}

int GlfwInputPlatform::key(int glfwKey)
{
    return glfwGetKey(window, glfwKey);
}

int GlfwInputPlatform::mouseButton(int glfwButton)
{
    return glfwGetMouseButton(window, glfwButton);
}

void GlfwInputPlatform::setWireframe(bool on)
{
    drawPolygonsAsWireframe(on);
}
