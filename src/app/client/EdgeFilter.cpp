#include "app/client/EdgeFilter.h"

#include "app/client/GlApi.h"

namespace tp::client {

namespace {
constexpr const char* kVertex = R"(#version 330 core
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Every pixel is written, so the picture needs no copy into the target first.
// On an edge the pixel is blended with its two neighbours along it, which
// smooths the steps of a slanted edge; all from the five reads already made,
// since a further filtered read on every edge block cost more than the whole
// test. The threshold keeps the ground's fine detail noise from counting as
// edges (and from being blurred).
constexpr const char* kFragment = R"(#version 330 core
uniform sampler2D uPicture;
uniform vec2 uTexel;
out vec4 fragColor;
// Green stands for brightness: the eye weighs it most, and it spares a dot
// product on each of the five reads (the same edges within a few pixels).
float brightness(vec3 c) { return c.g; }
void main() {
    vec2 uv = gl_FragCoord.xy * uTexel;
    vec3 m = texture(uPicture, uv).rgb;
    vec3 w = textureOffset(uPicture, uv, ivec2(-1, 0)).rgb;
    vec3 e = textureOffset(uPicture, uv, ivec2(1, 0)).rgb;
    vec3 s = textureOffset(uPicture, uv, ivec2(0, -1)).rgb;
    vec3 n = textureOffset(uPicture, uv, ivec2(0, 1)).rgb;
    float lm = brightness(m), lw = brightness(w), le = brightness(e), ls = brightness(s), ln = brightness(n);
    float lo = min(lm, min(min(lw, le), min(ls, ln)));
    float hi = max(lm, max(max(lw, le), max(ls, ln)));
    bool edge = hi - lo >= max(0.0833, hi * 0.25);
    // Brightness changing more up and down than across: the edge runs across.
    bool across = abs(ln - ls) >= abs(le - lw);
    vec3 along = across ? w + e : s + n;
    fragColor = vec4(edge ? m * 0.5 + along * 0.25 : m, 1.0);
}
)";
constexpr const char* kPlainFragment = R"(#version 330 core
uniform sampler2D uPicture;
uniform vec2 uTexel;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uPicture, gl_FragCoord.xy * uTexel).rgb, 1.0); }
)";
}  // namespace

EdgeFilter::~EdgeFilter() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

std::optional<std::string> EdgeFilter::init() {
    if (auto e = shader_.build("edge filter", kVertex, kFragment)) return e;
    if (auto e = plain_.build("picture scale", kVertex, kPlainFragment)) return e;
    glGenVertexArrays(1, &vao_);
    return std::nullopt;
}

void EdgeFilter::apply(unsigned source, int width, int height, bool edges) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, width, height);
    ShaderProgram& program = edges ? shader_ : plain_;
    program.use();
    program.set("uPicture", 0);
    program.set("uTexel", glm::vec2(1.0f / float(width), 1.0f / float(height)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace tp::client
