// With QUILLMOOR_TEST_PICTURES naming a folder, every colour picture a GL
// test reads back is also written there as a PNG named after the test and
// the read's number ("SceneRender.DrawsTheArena-2.png"), so that
// scripts/softpipe can hold the pictures one driver draws against another's.
// The GL tests link with --wrap=glReadPixels, which sends every read here.

#include "support/PictureFile.hpp"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

extern "C" void __real_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                    void* pixels);

namespace {

int channelsOf(GLenum format)
{
    switch (format) {
    case GL_RGBA: return 4;
    case GL_RGB: return 3;
    default: return 0;
    }
}

// The next file name for the running test's pictures.
std::string pictureName()
{
    static std::map<std::string, int> readsPerTest;
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "outside-tests";
    std::replace(name.begin(), name.end(), '/', '_');
    return name + "-" + std::to_string(++readsPerTest[name]) + ".png";
}

// The read pixels as RGBA rows, bottom row first as the GL reads them, with
// the pack alignment's padding left out.
Picture packedPicture(GLsizei width, GLsizei height, int channels, const unsigned char* pixels)
{
    GLint alignment = 4;
    GLint rowLength = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    const std::size_t rowBytes = std::size_t(rowLength > 0 ? rowLength : width) * std::size_t(channels);
    const std::size_t stride = (rowBytes + std::size_t(alignment) - 1) / std::size_t(alignment) * std::size_t(alignment);
    Picture picture;
    picture.width = width;
    picture.height = height;
    for (GLsizei y = 0; y < height; ++y) {
        const unsigned char* row = pixels + std::size_t(y) * stride;
        for (GLsizei x = 0; x < width; ++x) {
            const unsigned char* pixel = row + std::size_t(x) * std::size_t(channels);
            picture.pixels.insert(picture.pixels.end(), pixel, pixel + 3);
            picture.pixels.push_back(channels == 4 ? pixel[3] : 255);
        }
    }
    return picture;
}

} // namespace

extern "C" void __wrap_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                    void* pixels)
{
    __real_glReadPixels(x, y, width, height, format, type, pixels);
    const char* folder = std::getenv("QUILLMOOR_TEST_PICTURES");
    GLint packBuffer = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer);
    const int channels = channelsOf(format);
    if (folder == nullptr || packBuffer != 0 || channels == 0 || type != GL_UNSIGNED_BYTE || width <= 0 ||
        height <= 0)
        return;
    const Picture picture = packedPicture(width, height, channels, static_cast<const unsigned char*>(pixels));
    EXPECT_TRUE(writePicture(std::string(folder) + "/" + pictureName(), picture)) << "picture not recorded";
}
