#pragma once

#include <GL/glew.h>

#include <utility>

// How each kind of GL object gets a name and gives it back. `generate` needs
// a current context; programs are made by the shader loaders, not here.
struct BufferNames {
    static void generate(GLuint& name) { glGenBuffers(1, &name); }
    static void release(GLuint name) { glDeleteBuffers(1, &name); }
};
struct VertexArrayNames {
    static void generate(GLuint& name) { glGenVertexArrays(1, &name); }
    static void release(GLuint name) { glDeleteVertexArrays(1, &name); }
};
struct FramebufferNames {
    static void generate(GLuint& name) { glGenFramebuffers(1, &name); }
    static void release(GLuint name) { glDeleteFramebuffers(1, &name); }
};
struct TextureNames {
    static void generate(GLuint& name) { glGenTextures(1, &name); }
    static void release(GLuint name) { glDeleteTextures(1, &name); }
};
struct TransformFeedbackNames {
    static void generate(GLuint& name) { glGenTransformFeedbacks(1, &name); }
    static void release(GLuint name) { glDeleteTransformFeedbacks(1, &name); }
};
struct ProgramNames {
    static void release(GLuint name) { glDeleteProgram(name); }
};

// One GL object, deleted when its owner goes; a move hands it over. It reads
// as its GL name wherever the GL takes one, and 0 holds none.
template <typename Names>
class GlObject {
public:
    GlObject() = default;
    // Takes over a name made elsewhere, such as a program a shader loader built.
    explicit GlObject(GLuint adopted) : name(adopted) {}
    // A new object of the kind; needs a current GL context.
    static GlObject generate()
    {
        GLuint made = 0;
        Names::generate(made);
        return GlObject(made);
    }
    ~GlObject() { reset(); }
    GlObject(GlObject&& other) noexcept : name(std::exchange(other.name, 0)) {}
    GlObject& operator=(GlObject&& other) noexcept
    {
        if (this != &other) {
            reset();
            name = std::exchange(other.name, 0);
        }
        return *this;
    }
    GlObject(const GlObject&) = delete;
    GlObject& operator=(const GlObject&) = delete;

    operator GLuint() const { return name; }

    // Deletes the object now, for an owner that releases its GL objects in
    // an order of its own; holds none afterwards.
    void reset()
    {
        if (name != 0)
            Names::release(name);
        name = 0;
    }

    GLuint name = 0;
};

using Buffer = GlObject<BufferNames>;
using VertexArray = GlObject<VertexArrayNames>;
using Framebuffer = GlObject<FramebufferNames>;
using TextureName = GlObject<TextureNames>; // a bare texture; pictures are Texture (render/Texture.hpp)
using TransformFeedback = GlObject<TransformFeedbackNames>;
using ShaderProgram = GlObject<ProgramNames>;
