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

// The picture is already in the target: a pixel with no edge through it
// leaves after five reads without writing, and a software rasterizer skips
// the rest for whole blocks of such pixels. On an edge two reads blend along
// it, the way the four corners' brightness leans; the threshold keeps the
// ground's fine detail noise from counting as edges (and from being blurred).
constexpr const char* kFragment = R"(#version 330 core
uniform sampler2D uPicture;
uniform vec2 uTexel;
out vec4 fragColor;
float brightness(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    ivec2 at = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uPicture, 0) - 1;
    float m = brightness(texelFetch(uPicture, at, 0).rgb);
    float a = brightness(texelFetch(uPicture, max(at - 1, ivec2(0)), 0).rgb);
    float b = brightness(texelFetch(uPicture, clamp(at + ivec2(1, -1), ivec2(0), last), 0).rgb);
    float c = brightness(texelFetch(uPicture, clamp(at + ivec2(-1, 1), ivec2(0), last), 0).rgb);
    float d = brightness(texelFetch(uPicture, min(at + 1, last), 0).rgb);
    float lo = min(m, min(min(a, b), min(c, d)));
    float hi = max(m, max(max(a, b), max(c, d)));
    if (hi - lo < max(0.0833, hi * 0.25)) discard;
    vec2 uv = gl_FragCoord.xy * uTexel;
    vec2 along = vec2(-((a + b) - (c + d)), (a + c) - (b + d));
    float damp = max((a + b + c + d) * 0.03125, 1.0 / 128.0);
    along = clamp(along / (min(abs(along.x), abs(along.y)) + damp), vec2(-8.0), vec2(8.0)) * uTexel;
    fragColor = vec4(0.5 * (texture(uPicture, uv - along * (1.0 / 6.0)).rgb + texture(uPicture, uv + along * (1.0 / 6.0)).rgb), 1.0);
}
)";
}  // namespace

EdgeFilter::~EdgeFilter() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

std::optional<std::string> EdgeFilter::init() {
    if (auto e = shader_.build("edge filter", kVertex, kFragment)) return e;
    glGenVertexArrays(1, &vao_);
    return std::nullopt;
}

void EdgeFilter::apply(unsigned source, int width, int height) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, width, height);
    shader_.use();
    shader_.set("uPicture", 0);
    shader_.set("uTexel", glm::vec2(1.0f / float(width), 1.0f / float(height)));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace tp::client
