#pragma once
#include <optional>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

namespace tp::client {

// A linked GLSL program. Needs a current GL context for its whole life.
class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // Compiles and links; the error names the stage and carries the driver's log.
    std::optional<std::string> build(const char* name, const char* vertex, const char* fragment);
    void use() const;
    unsigned id() const { return program_; }

    void set(const char* uniform, int v);
    void set(const char* uniform, float v);
    void set(const char* uniform, const glm::vec2& v);
    void set(const char* uniform, const glm::vec3& v);
    void set(const char* uniform, const glm::vec4& v);
    void set(const char* uniform, const glm::mat3& m);
    void set(const char* uniform, const glm::mat4& m);

private:
    int location(const char* uniform);
    unsigned program_ = 0;
    std::unordered_map<std::string, int> locations_;
};

}  // namespace tp::client
