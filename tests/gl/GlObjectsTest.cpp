#include "support/GlContext.hpp"

#include "render/GlObjects.hpp"

#include <GL/glew.h>

#include <utility>

namespace {

// Each kind of owner with how a test binds its object (a generated name
// becomes an object only at its first bind) and asks whether it exists.
struct BufferCase {
    using Owner = Buffer;
    static void bind(GLuint name) { glBindBuffer(GL_ARRAY_BUFFER, name); }
    static bool exists(GLuint name) { return glIsBuffer(name) == GL_TRUE; }
};
struct VertexArrayCase {
    using Owner = VertexArray;
    static void bind(GLuint name) { glBindVertexArray(name); }
    static bool exists(GLuint name) { return glIsVertexArray(name) == GL_TRUE; }
};
struct FramebufferCase {
    using Owner = Framebuffer;
    static void bind(GLuint name) { glBindFramebuffer(GL_FRAMEBUFFER, name); }
    static bool exists(GLuint name) { return glIsFramebuffer(name) == GL_TRUE; }
};
struct TextureCase {
    using Owner = TextureName;
    static void bind(GLuint name) { glBindTexture(GL_TEXTURE_2D, name); }
    static bool exists(GLuint name) { return glIsTexture(name) == GL_TRUE; }
};
struct TransformFeedbackCase {
    using Owner = TransformFeedback;
    static void bind(GLuint name) { glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, name); }
    static bool exists(GLuint name) { return glIsTransformFeedback(name) == GL_TRUE; }
};

template <typename Case>
class GlObjectOwner : public GlTest {
protected:
    using Owner = typename Case::Owner;

    // A new object, bound once so that it exists, then unbound again.
    static Owner made()
    {
        Owner owner = Owner::generate();
        Case::bind(owner);
        Case::bind(0);
        return owner;
    }
};

using OwnerCases = testing::Types<BufferCase, VertexArrayCase, FramebufferCase, TextureCase, TransformFeedbackCase>;
TYPED_TEST_SUITE(GlObjectOwner, OwnerCases);

// A move hands the object over: the owner it left deletes nothing when it
// goes, the last owner deletes it when it goes.
TYPED_TEST(GlObjectOwner, TheLastOwnerDeletesTheObjectOnceAMoveHandedItOver)
{
    GLuint name = 0;
    {
        typename TestFixture::Owner last;
        {
            typename TestFixture::Owner first = TestFixture::made();
            name = first;
            ASSERT_NE(name, 0u);
            last = std::move(first);
            EXPECT_EQ(first.name, 0u);
        }
        EXPECT_TRUE(TypeParam::exists(name)) << "the owner a move left deleted the object";
        EXPECT_EQ(GLuint(last), name);
    }
    EXPECT_FALSE(TypeParam::exists(name)) << "the last owner left the object behind";
}

// An owner given another object deletes the one it held at once.
TYPED_TEST(GlObjectOwner, AnOwnerGivenANewObjectDeletesItsOldOne)
{
    typename TestFixture::Owner owner = TestFixture::made();
    const GLuint old = owner;
    owner = TestFixture::made();
    EXPECT_FALSE(TypeParam::exists(old));
    EXPECT_TRUE(TypeParam::exists(owner));
    owner.reset();
    EXPECT_EQ(owner.name, 0u);
}

} // namespace
