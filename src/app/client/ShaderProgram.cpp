/*
 * Builds GLSL programs and sets their uniforms by name. A build compiles both stages, links them
 * and swaps the result in only on success; after that, uniform locations are looked up once per
 * name and kept until the next successful build. The setters write to whichever program is current
 * in GL, so use() has to come before them.
 */
#include "app/client/ShaderProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include "app/client/GlApi.h"

namespace tp::client {

namespace {
// On failure the shader is deleted here and `out` stays untouched, so the caller has only its
// earlier shaders to free.
std::optional<std::string> compile(GLenum stage, const char* source, GLuint& out) {
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        return std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    }
    out = s;
    return std::nullopt;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

std::optional<std::string> ShaderProgram::build(const char* name, const char* vertex, const char* fragment) {
    GLuint vs = 0, fs = 0;
    if (auto e = compile(GL_VERTEX_SHADER, vertex, vs)) return std::string(name) + ": " + *e;
    if (auto e = compile(GL_FRAGMENT_SHADER, fragment, fs)) {
        glDeleteShader(vs);
        return std::string(name) + ": " + *e;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        return std::string(name) + ": link: " + log;
    }
    // Reached only after a good link, so a failed rebuild keeps the previous program and its
    // locations working.
    if (program_) glDeleteProgram(program_);
    program_ = p;
    locations_.clear();
    return std::nullopt;
}

void ShaderProgram::use() const { glUseProgram(program_); }

// A name the program lacks gives -1, which is cached as well; GL ignores writes to -1, so setting
// such a uniform does nothing.
int ShaderProgram::location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    int loc = glGetUniformLocation(program_, uniform);
    locations_.emplace(uniform, loc);
    return loc;
}

void ShaderProgram::set(const char* u, int v) { glUniform1i(location(u), v); }
void ShaderProgram::set(const char* u, float v) { glUniform1f(location(u), v); }
void ShaderProgram::set(const char* u, const glm::vec2& v) { glUniform2f(location(u), v.x, v.y); }
void ShaderProgram::set(const char* u, const glm::vec3& v) { glUniform3f(location(u), v.x, v.y, v.z); }
void ShaderProgram::set(const char* u, const glm::vec4& v) { glUniform4f(location(u), v.x, v.y, v.z, v.w); }
void ShaderProgram::set(const char* u, const glm::mat3& m) { glUniformMatrix3fv(location(u), 1, GL_FALSE, glm::value_ptr(m)); }
void ShaderProgram::set(const char* u, const glm::mat4& m) { glUniformMatrix4fv(location(u), 1, GL_FALSE, glm::value_ptr(m)); }

}  // namespace tp::client
