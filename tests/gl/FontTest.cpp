/*
 * Draws texts with Font into the window and judges them by pixels read back, by the sizes of the
 * font's buffers and by the GL state left behind. It also checks which objects a font holds once
 * init has succeeded or failed. The fixture keeps a vertex array bound, which a core profile needs
 * for drawing, and puts back the depth test, blending and the global transparency setting that the
 * tests change.
 */
#include "base/Settings.hpp"
#include "hud/Font.hpp"
#include "support/HudFiles.hpp"
#include "support/TraceCapture.hpp"

#include <GL/glew.h>

#include <string>

namespace {

// The fixture HUD atlas has white digits, "%" and "A" on a transparent ground.
constexpr Rgb white = {255, 255, 255};
constexpr Rgb black = {0, 0, 0};

class FontDrawing : public HudFilesTest {
protected:
    void SetUp() override
    {
        HudFilesTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // GL calls below would still run.
        if (HasFatalFailure())
            return;
        transparency = true;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
    }

    void TearDown() override
    {
        HudFilesTest::TearDown();
        // TearDown runs even when SetUp has failed, and without a window there is no context for
        // the GL calls below.
        if (window == nullptr)
            return;
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vao);
        transparency = true;
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
    }

    GLint bufferSize(GLuint buffer)
    {
        GLint size = -1;
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        return size;
    }

    GLuint vao = 0;
};

TEST_F(FontDrawing, GlyphIsDrawnInItsCellAtWindowPixels)
{
    Font font;
    ASSERT_TRUE(font.init(0));

    font.printText(100, 200, 40, "xA");

    // The second cell spans x 140 to 180, y 200 to 240.
    EXPECT_PRED2(sameColour, readPixel(160, 220), white);
    EXPECT_PRED2(sameColour, readPixel(120, 220), black) << "x is transparent in the atlas";
    // Ten pixels past the second cell, in x here and in y on the next line, nothing may be drawn.
    EXPECT_PRED2(sameColour, readPixel(190, 220), black);
    EXPECT_PRED2(sameColour, readPixel(160, 250), black);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FontDrawing, EmptyTextStillRespecifiesBothBuffers)
{
    Font font;
    ASSERT_TRUE(font.init(0));
    // Fills the buffers first, so that the zero sizes below can only come from the empty text.
    font.printText(0, 0, 10, "A");
    // One glyph is two triangles: 6 vertices of 2 floats, 48 bytes.
    ASSERT_EQ(bufferSize(font.vertexBuffer), 6 * 2 * static_cast<GLint>(sizeof(float)));

    glDisable(GL_DEPTH_TEST);
    font.printText(0, 0, 10, "");

    EXPECT_EQ(bufferSize(font.vertexBuffer), 0);
    EXPECT_EQ(bufferSize(font.uvBuffer), 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "the depth test is on after every text";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FontDrawing, BlendingIsTouchedOnlyWhileTransparencyIsOn)
{
    Font font;
    ASSERT_TRUE(font.init(0));

    transparency = true;
    // Blending is on before both texts, so the first shows that printText leaves it off and the
    // second that it does not touch it.
    glEnable(GL_BLEND);
    font.printText(0, 0, 10, "A");
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    transparency = false;
    glEnable(GL_BLEND);
    font.printText(0, 0, 10, "A");
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

TEST_F(FontDrawing, FontProgramLinksWithoutComplaint)
{
    Font font;
    ASSERT_TRUE(font.init(1));

    GLint linked = GL_FALSE;
    GLint logLength = -1;
    glGetProgramiv(font.program, GL_LINK_STATUS, &linked);
    glGetProgramiv(font.program, GL_INFO_LOG_LENGTH, &logLength);
    EXPECT_EQ(linked, GL_TRUE);
    // A length of 0 means that there is no log at all, so a mere linker warning fails the test
    // too.
    EXPECT_EQ(logLength, 0);
    EXPECT_NE(font.uniforms.sampler, -1);
    EXPECT_NE(font.uniforms.width, -1);
    EXPECT_NE(font.uniforms.height, -1);
    EXPECT_NE(font.uniforms.transparency, -1);
}

TEST_F(FontDrawing, MissingAtlasCreatesNothing)
{
    removeGameFile("Quillmoor/Content/Fonts/font_message.png");
    Font font;

    EXPECT_FALSE(font.init(1));
    EXPECT_EQ(font.vertexBuffer, 0u);
    EXPECT_EQ(font.uvBuffer, 0u);
    EXPECT_EQ(font.program, 0u);
}

TEST_F(FontDrawing, IndexOutsideTheAtlasTableCreatesNothing)
{
    // Fonts 0 and 1 exist, so -1 and 2 are the nearest indices outside the table.
    for (const int index : {-1, 2, 1000}) {
        SCOPED_TRACE(index);
        Font font;
        TraceCapture trace;
        EXPECT_FALSE(font.init(index));
        EXPECT_EQ(trace.text(), "No font atlas for font " + std::to_string(index) + "\n");
        EXPECT_EQ(font.texture, nullptr);
        EXPECT_EQ(font.vertexBuffer, 0u);
        EXPECT_EQ(font.program, 0u);
    }
}

} // namespace
