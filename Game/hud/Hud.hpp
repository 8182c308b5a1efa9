#pragma once

#include "content/ContentReader.hpp"
#include "hud/Font.hpp"
#include "render/Shaders.hpp"

#include <GL/glew.h>
#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

class Texture;

// ---------------------------------------------------------------------------
// Layout of the HUD for a window of width x height pixels (origin at the
// lower-left corner). The window size never changes during a run.
// ---------------------------------------------------------------------------

// The full-screen pictures come in a 16:9 and a 4:3 variant; only a window
// whose float aspect is exactly the float nearest 16/9 gets the 16:9 one.
bool useWidescreenPictures(int width, int height);

// File of the full-screen picture `name` ("help", "loadingScreen", "win",
// "lose") in the variant that suits the window.
std::string fullScreenPicturePath(const std::string& name, int width, int height);

// Every picture file the HUD loads for a window of this size, fonts included,
// in the order it loads them: the title picture first.
std::vector<std::string> hudPicturePaths(int width, int height);

ScreenRect fullWindowRect(int width, int height);
// The brain-health fill grows upwards from y 29 to at most 235.
ScreenRect healthFillRect(int brainHealth, int maxBrainHealth);
ScreenRect coinRect(int width);
// 64 x 64 pixels, centred horizontally and 8 pixels below the window centre.
ScreenRect crosshairRect(int width, int height);

// Entry of the trap-selection pictures for a selected slot: the books' slot
// and each trap type's slot their own picture, every other value the "none"
// picture after them.
int selectionPictureIndex(int selection);

// A line of HUD text: its first cell's lower-left corner and its cell size.
struct HudText {
    std::string text;
    int x;
    int y;
    int size;
};

HudText waveCounterText(int wave, int waveCount, int width, int height);
HudText coinCountText(int coins, int width);
// The countdown or boss message, centred above the window centre.
HudText messageText(const std::string& message, int width, int height);
// The frame-rate, frame-time and triangle lines in the upper-left corner.
std::vector<HudText> statisticsTexts(int fps, int triangles, int height);
// The won screen's score: brain health 20 reads "100%", 0 reads "50%".
HudText scoreText(int brainHealth, int width, int height);

// Everything drawn flat over the window: the loading (title), help, won and
// lost pictures, and over a running match the brain's health gauge, the coin
// icon and count, the crosshair, the trap-selection bar, the wave counter,
// the message line and the frame statistics. The wave manager writes the
// shown values; the HUD computes no game state.
class Hud {
public:
    // Needs a current GL context: creates the HUD's vertex array.
    Hud();
    Hud(const Hud&) = delete;
    Hud& operator=(const Hud&) = delete;
    ~Hud();

    // Loads both fonts, the program and every picture, and builds the fixed
    // quads. False at the first font or picture that does not load.
    bool load(ContentReader& files = readOnDemand());
    // The two halves of load, so that the game can show the title while the
    // rest loads: the program and the title (loading) picture with its quad,
    // then the fonts and every other picture with their quads.
    bool loadTitle(ContentReader& files = readOnDemand());
    bool loadMatchPictures(ContentReader& files = readOnDemand());

    // Each of the three draws leaves no vertex array bound and texture unit 0
    // active.
    // The in-game HUD over the rendered frame, or only the help picture while
    // help is shown.
    void draw();

    // The loading (title) picture over the whole window; no buffer swap.
    void drawLoadingScreen();
    // Lets the title picture go once the match has begun: the title never
    // comes back, and its full-window picture with mip-maps is large.
    void releaseTitlePicture();

    // The won picture with the score when `victory` is non-zero, else the
    // lost picture.
    void drawEndScreen(float victory);

    // Shown values, written by the wave manager every update.
    int brainHealth = 0;
    int maxBrainHealth = 0;
    int wave = 0;      // counted from 1
    int waveCount = 0;
    int coins = 0;

    // Owned GL objects, fonts and pictures, declared in the reverse of the
    // order the HUD releases them in: the position buffers, the program, the
    // texture-coordinate buffer and the vertex array first, then the fonts,
    // then the pictures.
    std::vector<std::unique_ptr<Texture>> selectionTextures; // one per slot (books, then each trap type), then none
    std::unique_ptr<Texture> loseTexture;
    std::unique_ptr<Texture> winTexture;
    std::unique_ptr<Texture> loadingTexture;
    std::unique_ptr<Texture> coinTexture;
    std::unique_ptr<Texture> crosshairTexture;
    std::unique_ptr<Texture> helpTexture;
    std::unique_ptr<Texture> healthTexture;
    std::unique_ptr<Texture> healthbarTexture;

    std::unique_ptr<Font> messageFont; // message line
    std::unique_ptr<Font> hudFont;     // wave counter, coins, score, statistics

    VertexArray vao;
    Buffer uvBuffer;
    ShaderProgram program; // the HUD's own copy of the font program
    ScreenUniforms uniforms;

    std::vector<glm::vec2> quadUVs; // shared by every quad: the whole picture

    Buffer selectionBuffer;
    std::vector<glm::vec2> selectionVertices;
    Buffer coinBuffer;
    std::vector<glm::vec2> coinVertices;
    Buffer crosshairBuffer;
    std::vector<glm::vec2> crosshairVertices;
    Buffer screenBuffer;                   // help, loading, won and lost pictures
    std::vector<glm::vec2> screenVertices;
    Buffer healthBuffer;
    std::vector<glm::vec2> healthVertices; // rebuilt every frame
    Buffer healthbarBuffer;
    std::vector<glm::vec2> healthbarVertices;

    std::string message = " "; // a single space: no message

private:
    void setupRenderState();
    void restoreRenderState();
    void buildQuadBuffer(Buffer& buffer, std::vector<glm::vec2>& vertices, const ScreenRect& rect);
    void bindQuad(GLuint positionBuffer, Texture& texture);
    void drawQuad(GLuint positionBuffer, Texture& texture, bool depthTestOff);
    void drawHealthGauge();
    void drawStatistics();
};
