#pragma once

#include "base/ContentPaths.hpp"
#include "content/ContentReader.hpp"
#include "render/Shaders.hpp"
#include "render/Texture.hpp"

#include <GL/glew.h>
#include <glm/vec2.hpp>

#include <memory>
#include <string>
#include <vector>

// The font program draws both the text and the HUD pictures: attribute 0 is a
// position in window pixels, attribute 1 a texture coordinate, and the picture
// is sampled from texture unit 2.
inline const std::string fontVertexShaderPath = shaderPath("fontShader.vert");
inline const std::string fontFragmentShaderPath = shaderPath("fontShader.frag");
constexpr GLint screenPositionAttribute = 0;
constexpr GLint screenUvAttribute = 1;
constexpr GLint hudTextureUnit = 2;

// The glyph atlas of each font, by font index.
constexpr int fontCount = 2;
extern const std::string fontAtlasPaths[fontCount]; // 0: HUD font, 1: message font

// A rectangle in window pixels (origin at the lower-left corner, y upwards),
// or in texture coordinates.
struct ScreenRect {
    float left;
    float right;
    float bottom;
    float top;
};

// Appends a rectangle as two triangles in the corner order upper-left,
// lower-left, upper-right, lower-right, upper-right, lower-left.
void appendQuad(std::vector<glm::vec2>& out, const ScreenRect& rect);

// Binds `buffer` to GL_ARRAY_BUFFER and fills it with `vertices` (static draw).
void uploadScreenVertices(GLuint buffer, const std::vector<glm::vec2>& vertices);

// Uniform locations of a font program.
struct ScreenUniforms {
    GLint sampler = 0;      // "textureSampler"
    GLint width = 0;        // "width"
    GLint height = 0;       // "height"
    GLint transparency = 0; // "transparency": drop fully transparent texels while on
};

// Builds a copy of the font program and looks up "textureSampler", "width",
// "height" and "transparency", in this order.
ShaderProgram loadFontProgram(ScreenUniforms& uniforms);

// Sends the picture's texture unit, the window size and the transparency
// setting to a font program in use.
void sendScreenUniforms(const ScreenUniforms& uniforms);

// Enables attributes 0 and 1 and points them at a position buffer and a
// texture-coordinate buffer of float pairs.
void pointScreenAttributes(GLuint positionBuffer, GLuint uvBuffer);

// Draws screen triangles from the attributes set by pointScreenAttributes,
// then disables attributes 0 and 1 again.
// Render state: alpha blending around the draw while the transparency setting
// is on, none of it while off; with `depthTestOff` the depth test is off around the draw and on after it.
void drawScreenTriangles(GLsizei vertexCount, bool depthTestOff);

// One line of text laid out as screen-space quads: six vertices a character
// (two triangles), positions in window pixels and atlas coordinates.
struct TextVertices {
    std::vector<glm::vec2> positions;
    std::vector<glm::vec2> uvs;
};

// Lays out `text` up to its first NUL as a row of size x size cells whose
// first cell has its lower-left corner at (x, y). Each byte is a signed
// character code that picks a cell of the 16 x 16 glyph atlas.
TextVertices layoutText(int x, int y, int size, const std::string& text);

// Draws lines of text with a 16 x 16 glyph atlas. The HUD owns two: index 0
// the HUD font, index 1 the message font.
class Font {
public:
    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Loads the atlas of font `fontIndex` (0 HUD, 1 message), creates the two
    // buffers and the font program. False for any other index or when the
    // atlas cannot be loaded; nothing is created then.
    bool init(int fontIndex, ContentReader& files = readOnDemand());

    // Draws `text` at once with its first cell's lower-left corner at (x, y),
    // each cell size x size pixels. The caller has a vertex array bound.
    // NOTE: leaves the program, the atlas and the buffers bound, and always
    // leaves the depth test enabled, whatever it was before.
    void printText(int x, int y, int size, std::string text);

    // The buffers go first, then the program, then the atlas.
    std::unique_ptr<Texture> texture; // the atlas
    ShaderProgram program;
    ScreenUniforms uniforms;
    Buffer vertexBuffer; // positions of the last drawn text
    Buffer uvBuffer;     // atlas coordinates of the last drawn text
};
