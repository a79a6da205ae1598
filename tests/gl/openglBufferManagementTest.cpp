// Frame buffer, vertex/index buffer and triangle on a real GL context.
#include <array>
#include <cstdint>
#include <vector>

#include "gl/glFixture.h"
#include "shell/openglBufferManagement.h"
#include "shell/triangle.h"

namespace
{
// Every field is a GLint because the GL's integer queries write GLint, including the object names
// read back from attachments.
struct FrameBufferNames
{
    GLint frameBuffer;
    GLint colour;
    GLint depth;
};

// Reads back what a created frame buffer is made of, through the GL alone.
FrameBufferNames namesOf(nrender::OpenGLFrameBuffer& fb)
{
    // Zero-initialised, so a name the GL does not write reads as 0 rather than garbage.
    FrameBufferNames names{};
    // The attachment queries below act on the frame buffer bound to GL_FRAMEBUFFER, so the object
    // must be bound first; unbinding afterwards puts the default frame buffer back.
    fb.bind();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &names.frameBuffer);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &names.colour);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &names.depth);
    fb.unbind();
    return names;
}

// Binds the texture as a side effect; the sizes start at -1 so a query that writes nothing cannot
// look like a real size.
std::array<GLint, 2> textureSize(GLuint texture)
{
    std::array<GLint, 2> size{-1, -1};
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size[1]);
    return size;
}

// Each vertex is three position floats then three normal floats: 24 bytes a vertex, so three
// vertices make the 72 bytes and three unsigned indices the 12 bytes checked below.
const std::vector<ncomponents::VertexHolder> kTriangleVertices = {
    {{-0.5f, -0.5f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    {{0.5f, -0.5f, 0.0f}, {0.0f, 0.0f, 1.0f}},
    {{0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 1.0f}},
};
const std::vector<unsigned int> kTriangleIndices = {0, 1, 2};
} // namespace

using FrameBufferTest = GLContextTest;
using VertexBufferTest = GLContextTest;

TEST_F(FrameBufferTest, RecreateReleasesOldObjectsAndLeavesNoneBound)
{
    nrender::OpenGLFrameBuffer fb;
    EXPECT_EQ(fb.getTexture(), 0u);

    // Started before creation so any completeness message printed by createBuffers lands in the
    // capture.
    StderrCapture err;
    fb.createBuffers(64, 32);
    // createBuffers must leave the default frame buffer bound, checked before namesOf binds
    // anything.
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), 0);
    const FrameBufferNames first = namesOf(fb);
    EXPECT_EQ(static_cast<GLint>(fb.getTexture()), first.colour);
    EXPECT_EQ(textureSize(fb.getTexture()), (std::array<GLint, 2>{64, 32}));

    // Creating again at a new size must release the first frame buffer, colour texture and depth
    // texture, as checked below.
    fb.createBuffers(128, 96);
    const FrameBufferNames second = namesOf(fb);
    // text() also restores stderr; both creations are expected to print nothing.
    EXPECT_EQ(err.text(), "") << "a sized frame buffer is complete";

    EXPECT_FALSE(glIsFramebuffer(first.frameBuffer));
    EXPECT_FALSE(glIsTexture(first.colour));
    EXPECT_FALSE(glIsTexture(first.depth));
    EXPECT_TRUE(glIsFramebuffer(second.frameBuffer));
    EXPECT_EQ(static_cast<GLint>(fb.getTexture()), second.colour);
    EXPECT_EQ(textureSize(second.colour), (std::array<GLint, 2>{128, 96}));
    // The depth-stencil attachment is itself a texture, so it is sized like the colour one.
    EXPECT_EQ(textureSize(second.depth), (std::array<GLint, 2>{128, 96}));
    fb.deleteBuffers();
}

TEST_F(FrameBufferTest, ZeroSizeIsReportedIncompleteAndKeepsItsNames)
{
    nrender::OpenGLFrameBuffer fb;
    StderrCapture err;
    // A 0x0 frame buffer is incomplete: the message is printed, yet the objects are still made and
    // the binding restored.
    fb.createBuffers(0, 0);
    EXPECT_EQ(err.text(), "Framebuffer is not complete!\n");
    EXPECT_NE(fb.getTexture(), 0u);
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), 0);
    fb.deleteBuffers();
}

TEST_F(FrameBufferTest, BindTargetsItsOwnSizeAndUnbindKeepsTheViewport)
{
    nrender::OpenGLFrameBuffer fb;
    fb.createBuffers(40, 30);
    // The viewport is set to the window's size first, so a 40x30 viewport can only come from bind.
    glViewport(0, 0, 64, 64);
    fb.bind();
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 40, 30}));
    fb.unbind();
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), 0);
    // unbind does not put the old viewport back: it stays at the frame buffer's size.
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 40, 30}));
    fb.deleteBuffers();
}

TEST_F(FrameBufferTest, DeleteTwiceIssuesNothingTheSecondTime)
{
    nrender::OpenGLFrameBuffer fb;
    fb.deleteBuffers(); // never created: nothing to release
    fb.createBuffers(16, 16);
    const FrameBufferNames names = namesOf(fb);
    fb.deleteBuffers();
    EXPECT_FALSE(glIsTexture(names.colour));
    EXPECT_EQ(fb.getTexture(), 0u);

    // An object made in between may get one of the freed names; the second call must leave it.
    GLuint bystander = 0;
    // Binding gives the name a texture object, so glIsTexture reports it whatever name was reused.
    glGenTextures(1, &bystander);
    glBindTexture(GL_TEXTURE_2D, bystander);
    // The second call must find its names already reset to 0 and delete nothing, sparing the
    // bystander.
    fb.deleteBuffers();
    EXPECT_TRUE(glIsTexture(bystander));
    EXPECT_EQ(fb.getTexture(), 0u);
    fb.bind();
    EXPECT_EQ(getInteger(GL_FRAMEBUFFER_BINDING), 0) << "the frame buffer name stays 0";
    glDeleteTextures(1, &bystander);
}

TEST_F(VertexBufferTest, UploadsBothListsWithPositionAndNormalAttributes)
{
    nrender::OpenGLVertexIndexBuffer buffer;
    buffer.createBuffers(kTriangleVertices, kTriangleIndices);
    EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_BINDING), 0);

    GLint size = 0;
    // createBuffers leaves its vertex buffer bound to GL_ARRAY_BUFFER even though no vertex array
    // stays bound.
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 72);

    // The vertex array recorded the index buffer and both attributes.
    buffer.bind();
    EXPECT_NE(getInteger(GL_VERTEX_ARRAY_BINDING), 0);
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    // The element buffer binding is part of the vertex array's state, so it is only visible once
    // the array is bound.
    EXPECT_EQ(size, 12);
    for (GLuint attribute : {0u, 1u})
    {
        SCOPED_TRACE(attribute);
        GLint enabled = 0, components = 0, stride = 0;
        void* offset = nullptr;
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_SIZE, &components);
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribPointerv(attribute, GL_VERTEX_ATTRIB_ARRAY_POINTER, &offset);
        EXPECT_EQ(enabled, GL_TRUE);
        EXPECT_EQ(components, 3);
        EXPECT_EQ(stride, 24);
        // Position sits at offset 0 and the normal at 12 bytes, after three floats.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(offset), attribute * 12u);
    }
    buffer.unbind();

    // A second call makes a new set and leaves the first alive.
    const GLint firstVertexBuffer = getInteger(GL_ARRAY_BUFFER_BINDING);
    buffer.createBuffers(kTriangleVertices, kTriangleIndices);
    EXPECT_NE(getInteger(GL_ARRAY_BUFFER_BINDING), firstVertexBuffer);
    EXPECT_TRUE(glIsBuffer(firstVertexBuffer));
}

TEST_F(VertexBufferTest, TriangleUploadsItsGeometryAndDrawsWithoutLeavingAnArrayBound)
{
    ncomponents::Triangle triangle;
    EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_BINDING), 0);

    std::array<float, 18> uploaded{};
    // Reads from the array buffer the Triangle constructor left bound: three vertices of six
    // floats.
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(uploaded), uploaded.data());
    const std::array<float, 18> expected = {-0.5f, -0.5f, 0, 0, 0, 1, 0.5f, -0.5f, 0, 0, 0, 1, 0, 0.5f, 0, 0, 0, 1};
    EXPECT_EQ(uploaded, expected);

    triangle.update(nullptr);
    triangle.render(); // no program in use: the draw is refused by the GL, the binding is still restored
    EXPECT_EQ(getInteger(GL_VERTEX_ARRAY_BINDING), 0);
    // Drains the errors the refused draw queued so none is left on the context.
    while (glGetError() != GL_NO_ERROR)
    {
    }
}
