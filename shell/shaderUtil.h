#pragma once
// One GLSL program built from a vertex and a fragment shader file.
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace nshaders
{
// Holds only the program name; destroying it does not delete the program (unload does).
class Shader
{
public:
    // Reads both files (one that cannot be read, a directory included, reads as empty),
    // compiles, links and validates. Compile failures are printed; link failures are not
    // looked at. Always returns true.
    bool load(const std::string& vertexShaderFile, const std::string& fragmentShaderFile);
    // A new shader object of `type`, compiled or not; prints the log when the compile fails.
    unsigned int getCompiledShader(unsigned int type, const std::string& source);
    void use();
    // Deletes the program; the name is kept, so call it once per load.
    void unload();

    // These two act on the program in use, which must be this one.
    void num(const std::string& name, const unsigned int& count, const float* values);
    void set_mat4(const glm::mat4& matrix, const std::string& name);
    // Reaches this program whether it is in use or not.
    void set_vec3(const glm::vec3& vector, const std::string& name);

    unsigned int getProgramId() const { return programId; }

private:
    unsigned int programId = 0;
};
} // namespace nshaders
