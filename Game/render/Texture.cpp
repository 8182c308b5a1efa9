#include "render/Texture.hpp"

#include "base/DebugTrace.hpp"
#include "base/Settings.hpp"

#include <algorithm>

namespace {

void uploadPicture(GLenum target, GLint internalFormat, const DecodedPicture& picture)
{
    glTexImage2D(target, 0, internalFormat, picture.width, picture.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture.pixels.data());
}

// Every level a picture's mip-map chain has, down to one pixel.
GLsizei mipmapLevelCount(int width, int height)
{
    GLsizei levels = 1;
    for (int side = std::max(width, height); side > 1; side /= 2)
        ++levels;
    return levels;
}

// Level 0 of a picture whose mip-maps are made next. Where the driver can, the
// whole chain is allocated at once: otherwise it allocates level 0 alone and
// moves it into a chain-sized allocation when the mip-maps are made, which
// costs a software renderer several times the upload itself.
void uploadMipmappedPicture(GLenum target, GLenum internalFormat, const DecodedPicture& picture)
{
    if (!GLEW_VERSION_4_2 && !GLEW_ARB_texture_storage) {
        uploadPicture(target, GLint(internalFormat), picture);
        return;
    }
    glTexStorage2D(target, mipmapLevelCount(picture.width, picture.height), internalFormat, picture.width,
                   picture.height);
    glTexSubImage2D(target, 0, 0, 0, picture.width, picture.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    picture.pixels.data());
}

// Names the picture that could not be read or decoded: when a required one
// ends the start, the trace says which file to look at.
bool failPicture(const std::string& path)
{
    debugTrace("Could not load picture " + path + ".");
    noteFileFault(path, missingOrDamaged(path));
    return false;
}

// Textures are created on unit 0, left bound there with unit 0 active: the
// unit is chosen here, not inherited from whichever one the last draw left.
void bindForCreation(GLenum target, GLuint textureId)
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, textureId);
}

} // namespace

TextureFilters textureFilters(int mipmaps, int quality)
{
    const bool linear = quality != 0;
    const GLenum magFilter = linear ? GL_LINEAR : GL_NEAREST;
    switch (mipmaps) {
    case 0:
        return {true, magFilter, magFilter};
    case 1:
        return {true, GLenum(linear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST),
                magFilter};
    case 2:
        return {true, GLenum(linear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST),
                magFilter};
    default:
        return {false, 0, 0};
    }
}

Texture::Texture(const std::string& picturePath) : path(picturePath), target(GL_TEXTURE_2D) {}

Texture::Texture(const std::string& positiveX, const std::string& negativeX,
                 const std::string& positiveY, const std::string& negativeY,
                 const std::string& positiveZ, const std::string& negativeZ)
    : cubePaths{positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ},
      target(GL_TEXTURE_CUBE_MAP)
{
}

bool Texture::load(ContentReader& files)
{
    textureId.reset();
    const DecodedPicture picture = files.takePicture(path);
    if (!picture.loaded)
        return failPicture(path);
    textureId = TextureName::generate();
    bindForCreation(target, textureId);
    // Colour pictures are stored as sRGB so that sampling returns linear values.
    uploadMipmappedPicture(target, GL_SRGB8_ALPHA8, picture);
    glGenerateMipmap(target);
    return true;
}

bool Texture::loadCube(ContentReader& files)
{
    textureId = TextureName::generate();
    bindForCreation(GL_TEXTURE_CUBE_MAP, textureId);
    for (int face = 0; face < 6; ++face) {
        const DecodedPicture picture = files.takePicture(cubePaths[face]);
        if (!picture.loaded)
            return failPicture(cubePaths[face]);
        uploadPicture(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, GL_RGBA, picture);
    }
    return true;
}

void Texture::bind(GLenum textureUnit)
{
    glActiveTexture(textureUnit);
    glBindTexture(target, textureId);
    const TextureFilters filters = textureFilters(mipmapMode, textureQuality);
    if (!filters.apply)
        return;
    glTexParameterf(target, GL_TEXTURE_MIN_FILTER, GLfloat(filters.minFilter));
    glTexParameterf(target, GL_TEXTURE_MAG_FILTER, GLfloat(filters.magFilter));
}

void Texture::bindCube()
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, textureId);
    // A cube map has no mip-maps, so only the quality setting matters.
    const GLint filter = textureQuality == 0 ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}
