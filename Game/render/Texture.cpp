#include "render/Texture.hpp"

#include "app/DebugTrace.hpp"
#include "app/Input.hpp"

#include <IL/il.h>

#include <utility>

namespace {

// Starts an image read with the bottom row first, as the GL expects pictures.
ILuint beginImage()
{
    ilInit();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_LOWER_LEFT);
    return image;
}

// Reads one picture into the bound image as 8-bit RGBA.
bool readImage(const std::string& path)
{
    if (!ilLoadImage(path.c_str()))
        return false;
    ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE);
    return true;
}

void uploadImage(GLenum target, GLint internalFormat)
{
    glTexImage2D(target, 0, internalFormat, ilGetInteger(IL_IMAGE_WIDTH),
                 ilGetInteger(IL_IMAGE_HEIGHT), 0, GL_RGBA, GL_UNSIGNED_BYTE, ilGetData());
}

// Textures are created on unit 0, left bound there with unit 0 active: the
// unit is chosen here, not inherited from whichever one the last draw left.
void bindForCreation(GLenum target, GLuint textureId)
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, textureId);
}

bool failImage(ILuint image)
{
    ilGetError();
    ilDeleteImages(1, &image);
    debugTrace("Error loading texture.");
    return false;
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

Texture::~Texture()
{
    release();
}

Texture::Texture(Texture&& other) noexcept
    : path(std::move(other.path)), cubePaths(std::move(other.cubePaths)), target(other.target),
      textureId(std::exchange(other.textureId, 0))
{
}

Texture& Texture::operator=(Texture&& other) noexcept
{
    if (this == &other)
        return *this;
    release();
    path = std::move(other.path);
    cubePaths = std::move(other.cubePaths);
    target = other.target;
    textureId = std::exchange(other.textureId, 0);
    return *this;
}

bool Texture::load()
{
    ILuint image = beginImage();
    if (!readImage(path))
        return failImage(image);
    glGenTextures(1, &textureId);
    bindForCreation(target, textureId);
    // Colour pictures are stored as sRGB so that sampling returns linear values.
    uploadImage(target, GL_SRGB_ALPHA);
    glGenerateMipmap(target);
    ilDeleteImages(1, &image);
    return true;
}

bool Texture::loadCube()
{
    ILuint image = beginImage();
    glGenTextures(1, &textureId);
    bindForCreation(GL_TEXTURE_CUBE_MAP, textureId);
    for (int face = 0; face < 6; ++face) {
        if (!readImage(cubePaths[face]))
            return failImage(image);
        uploadImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, GL_RGBA);
    }
    ilDeleteImages(1, &image);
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

void Texture::release()
{
    if (textureId == 0)
        return;
    glDeleteTextures(1, &textureId);
    textureId = 0;
}
