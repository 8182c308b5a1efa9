#include "base/Settings.hpp"
#include "hud/Hud.hpp"
#include "render/ShadowMap.hpp"
#include "support/MatchScene.hpp"

#include <GL/glew.h>

#include <array>
#include <cctype>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int width = 800; // the test window
constexpr int height = 600;

using Rgba = std::array<unsigned char, 4>;
constexpr Rgba clearColour = {255, 0, 255, 255}; // a colour no picture of the game has

// One frame's worth of drawing for the window, as the main loop runs it.
struct WindowDraw {
    const char* name;
    std::function<void(Scene&, Hud&)> draw;
    bool coversTheWindow; // else it covers part of it (the in-game HUD)
};

void PrintTo(const WindowDraw& draw, std::ostream* out)
{
    *out << draw.name;
}

// Share of the window's pixels that no longer hold the clear colour.
double drawnShare()
{
    std::vector<Rgba> pixels(std::size_t(width) * height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    std::size_t drawn = 0;
    for (const Rgba& pixel : pixels)
        drawn += pixel[0] != clearColour[0] || pixel[1] != clearColour[1] || pixel[2] != clearColour[2];
    return double(drawn) / double(pixels.size());
}

// The real scene and HUD loaded, as at the end of the game's start. The scene
// load leaves the shadow map's framebuffer bound, so every draw meant for the
// window must bind the window's framebuffer itself.
class WindowFramebuffer : public MatchTest, public testing::WithParamInterface<WindowDraw> {
protected:
    void SetUp() override
    {
        MatchTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(hud->load()) << "the real HUD pictures must load";
        hud->brainHealth = 10;
        hud->maxBrainHealth = 20;
        hud->wave = 1;
        hud->waveCount = 10;
        sceneFrame(); // places the camera behind the player
    }

    void TearDown() override
    {
        glClearColor(0.0f, 0.0f, 0.4f, 0.0f);
        MatchTest::TearDown();
    }

    // Clears the window to the clear colour, then binds the framebuffer the
    // scene load left bound.
    void clearWindowAndBindTheShadowMap()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(clearColour[0] / 255.0f, clearColour[1] / 255.0f, clearColour[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glBindFramebuffer(GL_FRAMEBUFFER, scene->shadowMap->framebuffer);
    }
};

TEST_P(WindowFramebuffer, DrawLandsInTheWindowWhateverFramebufferWasBound)
{
    GLint leftBound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &leftBound);
    EXPECT_EQ(GLuint(leftBound), scene->shadowMap->framebuffer) << "the state the scene load leaves";

    clearWindowAndBindTheShadowMap();
    GetParam().draw(*scene, *hud);

    const double share = drawnShare();
    if (GetParam().coversTheWindow)
        EXPECT_EQ(share, 1.0);
    else
        EXPECT_GT(share, 0.01);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, WindowFramebuffer,
    testing::Values(WindowDraw{"title", [](Scene&, Hud& hud) { hud.drawLoadingScreen(); }, true},
                    WindowDraw{"scene", [](Scene& scene, Hud&) { scene.render(); }, true},
                    WindowDraw{"help",
                               [](Scene&, Hud& hud) {
                                   helpShown = true;
                                   hud.draw();
                               },
                               true},
                    WindowDraw{"won", [](Scene&, Hud& hud) { hud.drawEndScreen(1.0f); }, true},
                    WindowDraw{"lost", [](Scene&, Hud& hud) { hud.drawEndScreen(0.0f); }, true},
                    WindowDraw{"match HUD", [](Scene&, Hud& hud) { hud.draw(); }, false}),
    [](const testing::TestParamInfo<WindowDraw>& testCase) {
        std::string name = testCase.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

} // namespace
