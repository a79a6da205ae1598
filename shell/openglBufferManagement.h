#pragma once
// Thin owners of GL object names. They create and release GL objects only when asked
// (createBuffers / deleteBuffers): destroying a wrapper leaves its objects to the GL context.
#include <vector>

#include <glm/vec3.hpp>

namespace ncomponents
{
// One vertex as it lies in the vertex buffer: 24 bytes, no padding.
struct VertexHolder
{
    glm::vec3 position;
    glm::vec3 normal;
};
static_assert(sizeof(VertexHolder) == 24, "vertex layout must match the attribute pointers");
} // namespace ncomponents

namespace nrender
{
// No destructor: an implementation is owned and destroyed as its own class.
class FrameBuffer
{
public:
    virtual void createBuffers(int width, int height) = 0;
    virtual void deleteBuffers() = 0;
    virtual void bind() = 0;
    virtual void unbind() = 0;
    virtual unsigned int getTexture() = 0;
};

// Off-screen target with a colour texture and a depth-stencil texture.
class OpenGLFrameBuffer final : public FrameBuffer
{
public:
    // (Re)creates the frame buffer and both textures; releases the previous set first.
    // Prints "Framebuffer is not complete!" when the GL rejects the result. Leaves frame
    // buffer 0 bound and GL_TEXTURE_2D bound to the depth-stencil texture.
    void createBuffers(int width, int height) override;
    // Deletes what exists and zeroes its names; the size is kept.
    void deleteBuffers() override;
    // Render target with the viewport at its own size, colour and depth cleared.
    void bind() override;
    // Back to the window's frame buffer; the viewport is left as it is.
    void unbind() override;
    unsigned int getTexture() override { return textureId; }

private:
    unsigned int frameBufferId = 0;
    unsigned int textureId = 0;
    unsigned int depthTextureId = 0;
    int width = 0;
    int height = 0;
};

class VertexIndexBuffer
{
public:
    virtual ~VertexIndexBuffer() = default;
    virtual void createBuffers(const std::vector<ncomponents::VertexHolder>& vertices,
                               const std::vector<unsigned int>& indices) = 0;
    virtual void deleteBuffers() = 0;
    virtual void bind() = 0;
    virtual void unbind() = 0;
    virtual void draw(int indexCount) = 0;
};

// Indexed triangles: attribute 0 = position, 1 = normal.
class OpenGLVertexIndexBuffer final : public VertexIndexBuffer
{
public:
    ~OpenGLVertexIndexBuffer() override {} // no GL call: the objects end with the context
    // Makes a new vertex array, index buffer and vertex buffer on every call and uploads both
    // lists. Leaves no vertex array bound and GL_ARRAY_BUFFER bound to the vertex buffer.
    void createBuffers(const std::vector<ncomponents::VertexHolder>& vertices,
                       const std::vector<unsigned int>& indices) override;
    // Deletes the three objects; the names are kept, so only createBuffers may follow.
    void deleteBuffers() override;
    void bind() override;
    void unbind() override;
    // Draws with whatever program is in use; leaves vertex array 0 bound.
    void draw(int indexCount) override;

private:
    unsigned int vertexBufferId = 0;
    unsigned int vertexArrayId = 0;
    unsigned int indexBufferId = 0;
};
} // namespace nrender
