#pragma once

#include <GL/glew.h>

#include <array>
#include <cstddef>
#include <vector>

// A small framebuffer with a colour and a depth buffer to draw into and read
// back; bound with its own viewport on construction, the window's framebuffer
// and the previous viewport come back on destruction.
class OffscreenTarget {
public:
    using Pixel = std::array<unsigned char, 4>;

    OffscreenTarget(int targetWidth, int targetHeight) : width(targetWidth), height(targetHeight)
    {
        glGetIntegerv(GL_VIEWPORT, previousViewport.data());
        glGenRenderbuffers(2, renderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers[1]);
        glViewport(0, 0, width, height);
    }

    ~OffscreenTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(2, renderbuffers);
    }

    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Clears colour to the given grey and depth to the far plane.
    void clear(float grey = 0.0f)
    {
        glClearColor(grey, grey, grey, 1.0f);
        glClearDepth(1.0);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    std::vector<Pixel> pixels() const
    {
        std::vector<Pixel> result(std::size_t(width) * height);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, result.data());
        return result;
    }

    std::vector<float> depths() const
    {
        std::vector<float> result(std::size_t(width) * height);
        glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, result.data());
        return result;
    }

    const int width;
    const int height;

private:
    GLuint framebuffer = 0;
    GLuint renderbuffers[2] = {};
    std::array<GLint, 4> previousViewport{};
};

// How many pixels of two pictures of the same size differ.
inline int differingPixels(const std::vector<OffscreenTarget::Pixel>& a,
                           const std::vector<OffscreenTarget::Pixel>& b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;
    return count;
}
