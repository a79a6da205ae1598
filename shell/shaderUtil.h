#pragma once
// One GLSL program built from a vertex and a fragment shader file.
#include <sys/types.h>

#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace nshaders
{
// The project's shaders are under a kilobyte. A mebibyte leaves room for any shader written by
// hand; anything larger in a shader's place (a sparse file, a log linked there) is not one, and
// reading it whole would only hold up start-up.
constexpr off_t kMaxShaderFileBytes = off_t(1) << 20;

// Holds only the program name; destroying it does not delete the program (unload does).
class Shader
{
public:
    // Reads both files, compiles, links and validates. A file that is not a regular file of at
    // most kMaxShaderFileBytes, or cannot be read, reads as empty, with a line naming it; a file
    // is opened only once it is seen to be a regular one (shell/regularFile.h). Compile failures
    // are printed with their file; link failures are not looked at. Always returns true.
    bool load(const std::string& vertexShaderFile, const std::string& fragmentShaderFile);
    // A new shader object of `type`, compiled or not. A failed compile prints the log on a line
    // that names the shader: `sourceName` (load passes the file), or else its stage.
    unsigned int getCompiledShader(unsigned int type, const std::string& source, const std::string& sourceName = {});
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
