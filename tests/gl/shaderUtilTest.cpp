// Shader program loading and uniform setters on a real GL context.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <pty.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <glm/gtc/type_ptr.hpp>

#include "gl/glFixture.h"
#include "shell/shaderUtil.h"

namespace
{
// The project's own shader files, found from this source file's place in the tree.
const std::string kSourceRoot = std::string(__FILE__).substr(0, std::string(__FILE__).rfind("/tests/gl/"));
const std::string kVertexFile = kSourceRoot + "/shader/trivs.shader";
const std::string kFragmentFile = kSourceRoot + "/shader/trifs.shader";

std::string writeTemp(const std::string& text)
{
    char path[] = "/tmp/korv_shader_XXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    std::ofstream(path) << text;
    return path;
}

std::string readWhole(const std::string& path)
{
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

// The compiler's own log for a source, to compare the printed line with.
std::string compilerLog(GLenum type, const std::string& source)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    glDeleteShader(shader);
    return std::string(log.c_str());
}

// The line for a shader file that gives no source.
std::string unreadLine(const std::string& path, const char* why)
{
    return "Error reading shader file: " + path + " (" + why + ")\n";
}

// The line for a source that does not compile, naming the shader (its file, or its stage).
std::string compileErrorLine(const std::string& shader, GLenum type, const std::string& source)
{
    return "Compile error in shader: " + shader + ": " + compilerLog(type, source) + "\n";
}
constexpr const char* kNotRegular = "not a regular file";
} // namespace

using ShaderTest = GLContextTest;

TEST_F(ShaderTest, ProjectShadersLinkWithPositionAndNormalAttributes)
{
    nshaders::Shader shader;
    StderrCapture err;
    EXPECT_TRUE(shader.load(kVertexFile, kFragmentFile));
    EXPECT_EQ(err.text(), "");
    GLint linked = GL_FALSE;
    glGetProgramiv(shader.getProgramId(), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    EXPECT_EQ(glGetAttribLocation(shader.getProgramId(), "aPosition"), 0);
    EXPECT_EQ(glGetAttribLocation(shader.getProgramId(), "aNormal"), 1);
    shader.unload();
}

TEST_F(ShaderTest, MissingFilesStillGiveAProgram)
{
    nshaders::Shader shader;
    StderrCapture err;
    EXPECT_TRUE(shader.load("/nonexistent/trivs.shader", "/nonexistent/trifs.shader"));
    EXPECT_NE(shader.getProgramId(), 0u);
    EXPECT_TRUE(glIsProgram(shader.getProgramId()));
    // Both files are named, then the compiler's complaints of the two empty sources: its log
    // is the same for both, so each line names its own file.
    EXPECT_EQ(err.text(), unreadLine("/nonexistent/trivs.shader", "missing") +
                              unreadLine("/nonexistent/trifs.shader", "missing") +
                              compileErrorLine("/nonexistent/trivs.shader", GL_VERTEX_SHADER, "") +
                              compileErrorLine("/nonexistent/trifs.shader", GL_FRAGMENT_SHADER, ""));
    shader.unload();
    EXPECT_NE(shader.getProgramId(), 0u) << "unload keeps the name";
}

TEST_F(ShaderTest, DirectoryInPlaceOfAShaderFileReadsAsEmptySource)
{
    // Reading a directory through a file stream throws; the loader must treat it like a
    // file it cannot read: empty source, the compiler's complaint printed, a program made.
    struct EmptyDir
    {
        char path[32] = "/tmp/korv_shader_dir_XXXXXX";
        EmptyDir() { EXPECT_NE(mkdtemp(path), nullptr); }
        ~EmptyDir() { rmdir(path); }
    } emptyDir;
    const std::string dir = emptyDir.path;
    struct Case
    {
        const char* name;
        std::string vertexFile, fragmentFile;
        GLenum emptyStage;
    };
    const Case cases[] = {
        {"vertex file is a directory", dir, kFragmentFile, GL_VERTEX_SHADER},
        {"fragment file is a directory", kVertexFile, dir, GL_FRAGMENT_SHADER},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string expected = unreadLine(dir, kNotRegular) + compileErrorLine(dir, c.emptyStage, "");
        nshaders::Shader shader;
        StderrCapture err;
        EXPECT_TRUE(shader.load(c.vertexFile, c.fragmentFile));
        EXPECT_EQ(err.text(), expected);
        EXPECT_TRUE(glIsProgram(shader.getProgramId()));
        shader.unload();
    }
}

// Up to the bound a shader file is read like any other; past it, it reads as empty, however
// good a shader it holds.
TEST_F(ShaderTest, ShaderFileOverTheBoundReadsAsEmptySource)
{
    const std::string source = readWhole(kFragmentFile);
    ASSERT_FALSE(source.empty());
    const struct
    {
        const char* name;
        off_t size;
        bool refused;
    } cases[] = {
        {"exactly at the bound", nshaders::kMaxShaderFileBytes, false},
        {"one byte over the bound", nshaders::kMaxShaderFileBytes + 1, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The project's fragment shader with blanks after it, which the compiler skips.
        const std::string fragmentFile = writeTemp(source + std::string(size_t(c.size) - source.size(), ' '));
        nshaders::Shader shader;
        StderrCapture err;
        EXPECT_TRUE(shader.load(kVertexFile, fragmentFile));
        EXPECT_EQ(err.text(), c.refused ? unreadLine(fragmentFile, "larger than 1 MiB") +
                                              compileErrorLine(fragmentFile, GL_FRAGMENT_SHADER, "")
                                        : "");
        shader.unload();
        std::remove(fragmentFile.c_str());
    }
}

// Opening a serial terminal toggles its modem lines, which resets many sensor boards: one
// linked in a shader's place is looked at, never opened, and reads as empty.
TEST_F(ShaderTest, TerminalInAShaderFilesPlaceIsNeverOpened)
{
    int master = -1;
    int slave = -1;
    char terminal[64] = {};
    ASSERT_EQ(openpty(&master, &slave, terminal, nullptr, nullptr), 0);
    char directory[] = "/tmp/korv_shader_tty_XXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string vertexFile = std::string(directory) + "/trivs.shader";
    ASSERT_EQ(symlink(terminal, vertexFile.c_str()), 0);
    const int opens = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(inotify_add_watch(opens, terminal, IN_OPEN), 0);
    const std::string expected = unreadLine(vertexFile, kNotRegular) + compileErrorLine(vertexFile, GL_VERTEX_SHADER, "");

    nshaders::Shader shader;
    StderrCapture err;
    EXPECT_TRUE(shader.load(vertexFile, kFragmentFile));
    EXPECT_EQ(err.text(), expected);

    char event[sizeof(inotify_event) + 256];
    EXPECT_EQ(read(opens, event, sizeof event), -1) << terminal << " was opened";
    shader.unload();
    close(opens);
    unlink(vertexFile.c_str());
    rmdir(directory);
    close(slave);
    close(master);
}

TEST_F(ShaderTest, CompileErrorPrintsTheCompilerLogNamingTheShader)
{
    const std::string broken = "#version 410 core\nout vec4 c;\nvoid main() { c = vec4(1.0) }\n";
    ASSERT_FALSE(compilerLog(GL_FRAGMENT_SHADER, broken).empty());
    const std::string fragmentFile = writeTemp(broken);

    nshaders::Shader shader;
    {
        StderrCapture err;
        EXPECT_TRUE(shader.load(kVertexFile, fragmentFile));
        EXPECT_EQ(err.text(), compileErrorLine(fragmentFile, GL_FRAGMENT_SHADER, broken));
    }
    EXPECT_NE(shader.getProgramId(), 0u);
    shader.unload();
    std::remove(fragmentFile.c_str());

    // A source that comes from no file is named by its stage.
    const struct
    {
        GLenum type;
        const char* stage;
    } stages[] = {{GL_VERTEX_SHADER, "vertex shader"}, {GL_FRAGMENT_SHADER, "fragment shader"}};
    for (const auto& c : stages)
    {
        SCOPED_TRACE(c.stage);
        StderrCapture err;
        glDeleteShader(shader.getCompiledShader(c.type, broken));
        EXPECT_EQ(err.text(), compileErrorLine(c.stage, c.type, broken));
    }
}

TEST_F(ShaderTest, Vec3ReachesAProgramNotInUseMat4NeedsUse)
{
    nshaders::Shader shader;
    shader.load(kVertexFile, kFragmentFile);
    const GLuint program = shader.getProgramId();
    glUseProgram(0);

    shader.set_vec3(glm::vec3(0.25f, 0.5f, 0.75f), "color");
    EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), 0);
    float colour[3] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "color"), colour);
    EXPECT_EQ(glm::make_vec3(colour), glm::vec3(0.25f, 0.5f, 0.75f));

    shader.set_vec3(glm::vec3(1.0f), "noSuchUniform"); // location -1: ignored
    glGetUniformfv(program, glGetUniformLocation(program, "color"), colour);
    EXPECT_EQ(glm::make_vec3(colour), glm::vec3(0.25f, 0.5f, 0.75f));

    shader.use();
    EXPECT_EQ(getInteger(GL_CURRENT_PROGRAM), static_cast<GLint>(program));
    glm::mat4 model(1.0f);
    model[3] = glm::vec4(1.0f, 2.0f, 3.0f, 1.0f); // translation sits in the fourth column
    shader.set_mat4(model, "model");
    float stored[16] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "model"), stored);
    EXPECT_EQ(glm::make_mat4(stored), model);
    glUseProgram(0);
    shader.unload();
}
