#pragma once

#include "content/ContentReader.hpp"
#include "render/GlObjects.hpp"

#include <GL/glew.h>

#include <array>
#include <string>

// Sampling filters chosen by the two render settings. `apply` is false for a
// mip-map mode outside 0 to 2: then no filter is written at all.
struct TextureFilters {
    bool apply;
    GLenum minFilter;
    GLenum magFilter;
};

// The filter table: mip-map mode (0 off, 1 nearest, 2 linear) picks the
// minification filter family, texture quality (0 nearest, 1 linear) the
// rest; magnification follows the quality alone.
TextureFilters textureFilters(int mipmaps, int quality);

// An image-backed texture: a 2D picture from one PNG, or a cube map from six.
// The sampling filter is written at every bind from the current render
// settings, so switching them needs no reload. The texture owns its GL name:
// it is released when the texture goes, and a move hands it over.
class Texture {
public:
    // A 2D texture of one file.
    explicit Texture(const std::string& picturePath);
    // A cube map; faces in GL order: positive X, negative X, positive Y,
    // negative Y, positive Z, negative Z.
    Texture(const std::string& positiveX, const std::string& negativeX,
            const std::string& positiveY, const std::string& negativeY,
            const std::string& positiveZ, const std::string& negativeZ);
    Texture(Texture&& other) noexcept = default;
    Texture& operator=(Texture&& other) noexcept = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Reads the 2D picture and uploads it as sRGB with mip-maps, in place of
    // any texture an earlier load made. On failure no GL texture exists
    // afterwards. Like loadCube, it creates the texture
    // on unit 0 and leaves it bound there, with unit 0 active.
    bool load(ContentReader& files = readOnDemand());
    // Reads and uploads the six faces as plain RGBA without mip-maps, in place
    // of any texture an earlier load made. A face that fails stops the load;
    // the faces before it stay uploaded.
    bool loadCube(ContentReader& files = readOnDemand());
    // Makes the unit (GL_TEXTURE0 + n) active, binds the texture there and
    // writes its filters from the render settings.
    void bind(GLenum textureUnit);
    // Binds the cube map on unit 0 with the quality's filter and edge clamping.
    void bindCube();

    std::string path;                   // 2D picture; empty for a cube map
    std::array<std::string, 6> cubePaths; // cube faces; empty for a 2D texture
    GLenum target;                      // GL_TEXTURE_2D or GL_TEXTURE_CUBE_MAP
    TextureName textureId;              // 0 until a load creates the texture
};
