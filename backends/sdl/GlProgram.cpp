/*
 * Builds a GL program from two shader sources, each first adapted to the context by forContext.
 * The constructor compiles the vertex shader, then the fragment shader, then links, stopping at
 * the first failure with its log in error_ and id_ still 0.
 */
#include "backends/sdl/GlProgram.h"

#include "backends/sdl/GlHeaders.h"
#include "backends/sdl/GlslVersion.h"

namespace arbook {

namespace {

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // A shader with no log reports length 0, which gives an empty string and skips the read.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log;
}

// Returns 0 on failure, after deleting the shader and putting its stage and log in `error`.
GLuint compile(GLenum kind, const char* source, bool es, std::string& error) {
    const std::string text = forContext(source, es);
    const char* lines = text.c_str();
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &lines, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + shaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource) {
    const bool es = contextIsEs();
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, es, error_);
    if (!vs) return;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, es, error_);
    if (!fs) {
        // Nothing owns the vertex shader yet, so it must be freed here.
        glDeleteShader(vs);
        return;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Takes effect only at linking, so it must come before glLinkProgram; a layout location in the
    // shader source overrides it.
    glBindAttribLocation(program, 0, "aPosition");
    glLinkProgram(program);
    // An attached shader is only marked here and goes away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
        if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
        error_ = "link: " + log;
        glDeleteProgram(program);
        return;
    }
    id_ = program;
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

// GL silently ignores values set at location -1.
int GlProgram::uniform(const char* name) const { return id_ ? glGetUniformLocation(id_, name) : -1; }

}  // namespace arbook
