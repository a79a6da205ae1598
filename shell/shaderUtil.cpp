#include "shell/shaderUtil.h"

#include <cstdio>
#include <vector>

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include "shell/regularFile.h"

namespace nshaders
{
// Whole file, bytes unchanged, read as the fonts are: only a regular file within the bound is
// opened, so a FIFO, a device or a terminal linked in a shader's place is never waited on or
// opened. Anything else reads as empty after a line that names the file; the compiler then
// reports the empty source.
static std::string prv_readFile(const std::string& path)
{
    std::vector<unsigned char> bytes;
    if (!nrender::readRegularFile(path, kMaxShaderFileBytes, bytes))
    {
        std::fprintf(stderr, "Error reading shader file: %s (%s)\n", path.c_str(),
                     nrender::whyNotRead(path, kMaxShaderFileBytes).c_str());
        return std::string();
    }
    return std::string(bytes.begin(), bytes.end());
}

bool Shader::load(const std::string& vertexShaderFile, const std::string& fragmentShaderFile)
{
    const std::string vertexSource = prv_readFile(vertexShaderFile);
    const std::string fragmentSource = prv_readFile(fragmentShaderFile);

    programId = glCreateProgram();
    // Both stages are compiled even if the first fails, so both logs are printed, each with
    // its file: two empty sources give the same log twice.
    const unsigned int vertexShader = getCompiledShader(GL_VERTEX_SHADER, vertexSource, vertexShaderFile);
    const unsigned int fragmentShader = getCompiledShader(GL_FRAGMENT_SHADER, fragmentSource, fragmentShaderFile);

    glAttachShader(programId, vertexShader);
    glAttachShader(programId, fragmentShader);
    glLinkProgram(programId);
    glValidateProgram(programId);

    // Attached shaders live on with the program; flag them for deletion with it.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    return true;
}

unsigned int Shader::getCompiledShader(unsigned int type, const std::string& source, const std::string& sourceName)
{
    const unsigned int shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);

    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;

    GLint logLength = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // One extra zeroed byte keeps the text terminated whatever the driver writes.
    std::vector<char> log(static_cast<size_t>(logLength > 0 ? logLength : 0) + 1, '\0');
    glGetShaderInfoLog(shader, logLength, nullptr, log.data());
    const char* stage = type == GL_VERTEX_SHADER ? "vertex shader" : "fragment shader";
    std::fprintf(stderr, "Compile error in shader: %s: %s\n", sourceName.empty() ? stage : sourceName.c_str(),
                 log.data());
    return shader;
}

void Shader::use()
{
    glUseProgram(programId);
}

void Shader::unload()
{
    glDeleteProgram(programId);
}

void Shader::num(const std::string& name, const unsigned int& count, const float* values)
{
    const GLint location = glGetUniformLocation(programId, name.c_str());
    glUniform1fv(location, static_cast<GLsizei>(count), values);
}

void Shader::set_mat4(const glm::mat4& matrix, const std::string& name)
{
    const GLint location = glGetUniformLocation(programId, name.c_str());
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(matrix));
}

void Shader::set_vec3(const glm::vec3& vector, const std::string& name)
{
    // Addressed to this program directly, so it needs no use() first.
    const GLint location = glGetUniformLocation(programId, name.c_str());
    glProgramUniform3fv(programId, location, 1, glm::value_ptr(vector));
}
} // namespace nshaders
