#pragma once
// A scene component and its one implementation, a triangle in the plane z = 0.
#include <memory>
#include <vector>

#include "shell/openglBufferManagement.h"

namespace nshaders
{
class Shader;
}

namespace ncomponents
{
class Component
{
public:
    virtual void update(nshaders::Shader* shader) = 0;
    virtual ~Component() = default;
};

// Positions of the triangle's corners, x y z each.
extern float vertices[9];

class Triangle : public Component
{
public:
    // Builds the geometry and uploads it; needs a current GL context.
    Triangle();
    ~Triangle() override = default; // frees memory only; the GL objects end with the context
    void update(nshaders::Shader* shader) override;

    // Uploads a new set of GL objects from the lists; an existing set stays alive.
    void createBuffers();
    void deleteBuffers();
    void bind();
    void unbind();
    // Draws with the program in use; selects none itself.
    void render();

private:
    std::unique_ptr<nrender::VertexIndexBuffer> vertexIndexBuffer;
    std::vector<VertexHolder> vertexList;
    std::vector<unsigned int> indexList;
};
} // namespace ncomponents
