#pragma once

#include "support/GlContext.hpp"
#include "support/ScratchDirectory.hpp"

#include <GL/glew.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

// GL test whose working directory is a scratch game root with the fixture
// HUD pictures and fonts of tests/data/hud and the real font program, so the
// HUD and the fonts load their fixed paths from known, solid-coloured pictures.
class HudFilesTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        if (HasFatalFailure())
            return;
        namespace fs = std::filesystem;
        scratch = std::make_unique<ScratchDirectory>();
        fs::create_directories("Quillmoor/Shader");
        fs::copy(fs::path(QUILLMOOR_TEST_DATA) / "hud" / "Content", "Quillmoor/Content", fs::copy_options::recursive);
        const fs::path shaders = fs::path(QUILLMOOR_SOURCE_DIR) / "Quillmoor" / "Shader";
        for (const char* file : {"fontShader.vert", "fontShader.frag"})
            fs::copy_file(shaders / file, fs::path("Quillmoor/Shader") / file);

        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void TearDown() override { scratch.reset(); }

    // Removes one file of the game root, e.g. "Quillmoor/Content/Fonts/font1.png".
    void removeGameFile(const std::string& relativePath) { std::filesystem::remove(scratch->root / relativePath); }

    std::unique_ptr<ScratchDirectory> scratch;
};

// One pixel of the back buffer, window coordinates from the lower-left corner.
struct Rgb {
    int r;
    int g;
    int b;
};

inline Rgb readPixel(int x, int y)
{
    unsigned char pixel[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2]};
}

inline bool sameColour(const Rgb& a, const Rgb& b)
{
    constexpr int tolerance = 3; // filtering and sRGB decoding round a little
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << "(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}
