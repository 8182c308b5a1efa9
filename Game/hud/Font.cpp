#include "hud/Font.hpp"

#include "base/ContentPaths.hpp"
#include "base/DebugTrace.hpp"
#include "base/ScreenSize.hpp"
#include "base/Settings.hpp"
#include "render/RenderState.hpp"
#include "render/Shaders.hpp"
#include "render/Texture.hpp"
#include "render/UniformNames.hpp"

#include <cstring>
#include <iterator>

namespace {

constexpr int atlasCells = 16;          // cells per row and per column of an atlas
constexpr float cellSpan = 0.0625f;     // 1 / 16 of the atlas in each direction
constexpr float glyphRowShift = 0.09f;  // cells the sampled glyph window lies below its grid row

} // namespace

const std::string fontAtlasPaths[fontCount] = {
    contentPath("Fonts/font1.png"),        // 0: HUD font
    contentPath("Fonts/font_message.png"), // 1: message font
};

void appendQuad(std::vector<glm::vec2>& out, const ScreenRect& rect)
{
    out.insert(out.end(), {{rect.left, rect.top}, {rect.left, rect.bottom}, {rect.right, rect.top},
                           {rect.right, rect.bottom}, {rect.right, rect.top}, {rect.left, rect.bottom}});
}

void uploadScreenVertices(GLuint buffer, const std::vector<glm::vec2>& vertices)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(glm::vec2)),
                 vertices.data(), GL_STATIC_DRAW);
}

TextVertices layoutText(int x, int y, int size, const std::string& text)
{
    const int length = static_cast<int>(std::strlen(text.c_str()));
    TextVertices vertices;
    vertices.positions.reserve(6 * length);
    vertices.uvs.reserve(6 * length);
    for (int i = 0; i < length; ++i) {
        // Bytes are signed codes; C++ division and remainder truncate toward
        // zero, which is the atlas addressing the font is drawn with.
        const int code = static_cast<signed char>(text[i]);
        const ScreenRect cell = {static_cast<float>(x + i * size), static_cast<float>(x + (i + 1) * size),
                                 static_cast<float>(y), static_cast<float>(y + size)};
        appendQuad(vertices.positions, cell);

        // Row 0 of the atlas is its top edge; the picture's v runs upwards.
        const float u0 = static_cast<float>(code % atlasCells) * cellSpan;
        const float rowTop = (static_cast<float>(code / atlasCells) + glyphRowShift) * cellSpan;
        const ScreenRect glyph = {u0, u0 + cellSpan, 1.0f - (rowTop + cellSpan), 1.0f - rowTop};
        appendQuad(vertices.uvs, glyph);
    }
    return vertices;
}

ShaderProgram loadFontProgram(ScreenUniforms& uniforms)
{
    ShaderProgram program(loadShaders(fontVertexShaderPath, fontFragmentShaderPath));
    uniforms.sampler = glGetUniformLocation(program, uniformName::textureSampler);
    uniforms.width = glGetUniformLocation(program, uniformName::screenWidth);
    uniforms.height = glGetUniformLocation(program, uniformName::screenHeight);
    uniforms.transparency = glGetUniformLocation(program, uniformName::transparency);
    return program;
}

void sendScreenUniforms(const ScreenUniforms& uniforms)
{
    glUniform1i(uniforms.sampler, hudTextureUnit);
    glUniform1i(uniforms.width, screenWidth);
    glUniform1i(uniforms.height, screenHeight);
    glUniform1i(uniforms.transparency, transparency ? 1 : 0);
}

void pointScreenAttributes(GLuint positionBuffer, GLuint uvBuffer)
{
    glEnableVertexAttribArray(screenPositionAttribute);
    glBindBuffer(GL_ARRAY_BUFFER, positionBuffer);
    glVertexAttribPointer(screenPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray(screenUvAttribute);
    glBindBuffer(GL_ARRAY_BUFFER, uvBuffer);
    glVertexAttribPointer(screenUvAttribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
}

void drawScreenTriangles(GLsizei vertexCount, bool depthTestOff)
{
    enableTransparencyBlending();
    if (depthTestOff)
        glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount);
    if (depthTestOff)
        glEnable(GL_DEPTH_TEST);
    disableTransparencyBlending();
    glDisableVertexAttribArray(screenPositionAttribute);
    glDisableVertexAttribArray(screenUvAttribute);
}

bool Font::init(int fontIndex, ContentReader& files)
{
    if (fontIndex < 0 || fontIndex >= int(std::size(fontAtlasPaths))) {
        debugTrace("No font atlas for font " + std::to_string(fontIndex));
        return false;
    }
    texture = std::make_unique<Texture>(fontAtlasPaths[fontIndex]);
    if (!texture->load(files))
        return false;
    debugTrace("Font Texture loaded!");

    vertexBuffer = Buffer::generate();
    uvBuffer = Buffer::generate();
    program = loadFontProgram(uniforms);
    return true;
}

void Font::printText(int x, int y, int size, std::string text)
{
    const TextVertices vertices = layoutText(x, y, size, text);

    // Setup render state: font program, atlas on unit 2, blending while
    // transparency is on (off: every texel drawn as stored), no depth test
    // during the draw (on afterwards), polygon mode as set.
    glUseProgram(program);
    texture->bind(GL_TEXTURE0 + hudTextureUnit);
    sendScreenUniforms(uniforms);
    uploadScreenVertices(vertexBuffer, vertices.positions);
    uploadScreenVertices(uvBuffer, vertices.uvs);
    pointScreenAttributes(vertexBuffer, uvBuffer);
    drawScreenTriangles(static_cast<GLsizei>(vertices.positions.size()), true);
}
