/*
 * Builds one triangle in the z = 0 plane, with its normals along +z, and uploads it through a
 * vertex-index buffer when constructed. Bind, unbind, draw and delete all pass through to that
 * buffer, and update does nothing.
 */
#include "shell/triangle.h"

namespace ncomponents
{
float vertices[9] = {-0.5f, -0.5f, 0.0f, 0.5f, -0.5f, 0.0f, 0.0f, 0.5f, 0.0f};

Triangle::Triangle()
{
    vertexIndexBuffer = std::make_unique<nrender::OpenGLVertexIndexBuffer>();

    // Counter-clockwise seen from +z, where the normals point.
    const glm::vec3 normal(0.0f, 0.0f, 1.0f);
    vertexList = {
        {glm::vec3(-0.5f, -0.5f, 0.0f), normal},
        {glm::vec3(0.5f, -0.5f, 0.0f), normal},
        {glm::vec3(0.0f, 0.5f, 0.0f), normal},
    };
    indexList = {0, 1, 2};

    // This runs after both lists are filled because the upload copies them as they stand at this
    // point.
    createBuffers();
}

void Triangle::update(nshaders::Shader*) {}

void Triangle::createBuffers()
{
    vertexIndexBuffer->createBuffers(vertexList, indexList);
}

void Triangle::deleteBuffers()
{
    vertexIndexBuffer->deleteBuffers();
}

void Triangle::bind()
{
    vertexIndexBuffer->bind();
}

void Triangle::unbind()
{
    vertexIndexBuffer->unbind();
}

void Triangle::render()
{
    // Draws as many indices as indexList holds, which is 3 here.
    vertexIndexBuffer->draw(static_cast<int>(indexList.size()));
}
} // namespace ncomponents
