/*
 * Implements the OpenGL side of an off-screen render target and of indexed mesh buffers, and every
 * call needs a current GL context. OpenGLFrameBuffer::createBuffers builds a frame buffer with an
 * RGB colour texture and a depth-stencil texture. bind then renders into it, unbind returns to the
 * window's frame buffer, and getTexture hands out the colour texture for display.
 * OpenGLVertexIndexBuffer uploads a vertex list and an index list under one vertex array, which
 * records the attribute layout, and draw binds that array for a single indexed call.
 */
#include "shell/openglBufferManagement.h"

#include <cstdio>

#include <GL/glew.h>

namespace nrender
{
// Acts on whichever texture is bound to GL_TEXTURE_2D at the call, so it must follow each
// texture's bind and storage call.
static void prv_setTextureParameters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void OpenGLFrameBuffer::createBuffers(int newWidth, int newHeight)
{
    // Stored first so that bind sets its viewport to the size of the textures made below, since
    // deleteBuffers leaves these two values untouched.
    width = newWidth;
    height = newHeight;

    // A resize re-creates the whole set; the old one must not outlive it.
    if (frameBufferId != 0)
        deleteBuffers();

    glGenFramebuffers(1, &frameBufferId);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBufferId);

    glGenTextures(1, &textureId);
    glBindTexture(GL_TEXTURE_2D, textureId);
    // A null data pointer allocates the storage only, and its contents stay undefined until
    // something is rendered into it.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    prv_setTextureParameters();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureId, 0);

    glGenTextures(1, &depthTextureId);
    glBindTexture(GL_TEXTURE_2D, depthTextureId);
    // Immutable storage is core only from 4.2; a 4.1 driver without the texture-storage
    // extension gets the equivalent mutable image instead of a call through a null pointer.
    if (glTexStorage2D != nullptr)
        glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH24_STENCIL8, width, height);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width, height, 0, GL_DEPTH_STENCIL,
                     GL_UNSIGNED_INT_24_8, nullptr);
    prv_setTextureParameters();
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthTextureId, 0);

    const GLenum drawBuffers[] = {GL_COLOR_ATTACHMENT0};
    // Sends fragment output 0 to the colour texture.
    glDrawBuffers(1, drawBuffers);

    // Reported, not fatal: the names are kept and the caller is not told.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        std::fputs("Framebuffer is not complete!\n", stderr);
        std::fflush(stderr);
    }

    // Leaves the new frame buffer unbound, so drawing continues to the window until bind is
    // called.
    unbind();
}

void OpenGLFrameBuffer::deleteBuffers()
{
    // Name 0 means "none": nothing is issued for it, so a second call is harmless.
    if (frameBufferId != 0)
    {
        glDeleteFramebuffers(1, &frameBufferId);
        frameBufferId = 0;
    }
    if (textureId != 0)
    {
        glDeleteTextures(1, &textureId);
        textureId = 0;
    }
    if (depthTextureId != 0)
    {
        glDeleteTextures(1, &depthTextureId);
        depthTextureId = 0;
    }
}

void OpenGLFrameBuffer::bind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, frameBufferId);
    // A target created at 800x600 sets the viewport to 0,0,800,600 whatever the window's size, so
    // the window's viewport has to be set again after unbind.
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void OpenGLFrameBuffer::unbind()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void OpenGLVertexIndexBuffer::createBuffers(const std::vector<ncomponents::VertexHolder>& vertices,
                                            const std::vector<unsigned int>& indices)
{
    glGenVertexArrays(1, &vertexArrayId);
    glGenBuffers(1, &indexBufferId);
    glGenBuffers(1, &vertexBufferId);

    glBindVertexArray(vertexArrayId);

    glBindBuffer(GL_ARRAY_BUFFER, vertexBufferId);
    // The size is in bytes: 100 vertices at 24 bytes each give 2400.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ncomponents::VertexHolder)),
                 vertices.data(), GL_STATIC_DRAW);

    // Bound while the vertex array is, so the array records it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBufferId);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned int)),
                 indices.data(), GL_STATIC_DRAW);

    // With the 24-byte stride, each vertex's position starts at offset 0 and its normal at offset
    // 12.
    constexpr GLsizei kStride = sizeof(ncomponents::VertexHolder);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(offsetof(ncomponents::VertexHolder, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(offsetof(ncomponents::VertexHolder, normal)));

    glBindVertexArray(0);
}

void OpenGLVertexIndexBuffer::deleteBuffers()
{
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    glDeleteBuffers(1, &indexBufferId);
    glDeleteBuffers(1, &vertexBufferId);
    glDeleteVertexArrays(1, &vertexArrayId);
}

void OpenGLVertexIndexBuffer::bind()
{
    glBindVertexArray(vertexArrayId);
}

void OpenGLVertexIndexBuffer::unbind()
{
    glBindVertexArray(0);
}

void OpenGLVertexIndexBuffer::draw(int indexCount)
{
    bind();
    // indexCount counts indices, not triangles: 36 indices draw 12 triangles. The null offset
    // means the start of the index buffer that the vertex array recorded.
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    unbind();
}
} // namespace nrender
