/*
 * Holds the GLSL text for the scene's programs: lit meshes, shadow depth, sky, water and
 * particles. Vertex stages place geometry and hand world positions, colours or rays to the
 * matching fragment stage, so the names and types of their outs and ins must change together. The
 * depth program fills the map that the mesh program later compares against, which lines up only if
 * both place a point alike in the light's box. The mesh and sky fragment sources carry no #version
 * line, so it has to be put in front of them, before the SHADOW_TAPS or CLOUDS define.
 */
#pragma once

// GLSL 3.30 sources of the scene renderer.
namespace tp::client::shaders {

// Per-vertex and per-instance inputs share one layout: a mat4 takes four attribute locations (3 to
// 6) and a mat3 three (9 to 11), so a new input must start at 12. The alpha of aColor is not
// opacity; that comes from iColor alone. It is added to iParams.y, so a mesh with baked detail
// needs a zero there or the detail counts twice. Fog grows with the square of distance: at density
// 0.01 a point 100 units away gets 1 - exp(-1), about 0.63, and one at 200 about 0.98.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;  // rgb, and the broad detail baked in
layout(location = 3) in mat4 iModel;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
layout(location = 9) in mat3 iNormal;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uCameraPos;
uniform float uFogDensity;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec3 vLight;  // the point in the shadow map: xy, and its depth
out float vEmissive;
out float vFog;
out float vBroadDetail;
void main() {
    vec4 w = iModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = iNormal * aNormal;
    vColor = vec4(aColor.rgb, 1.0) * iColor;
    // The light's box is orthographic (w stays 1), so the map's coordinates
    // are linear and need no divide per pixel.
    vLight = (uLightViewProj * w).xyz * 0.5 + 0.5;
    vLight.z -= 0.0012;  // against acne
    vEmissive = iParams.x;
    // Fog and the broad detail change over metres, not pixels: a software
    // rasterizer pays per pixel, so fog is worked out per vertex, and the
    // broad detail on the CPU (baked into the ground, per part for the rest).
    float d = length(w.xyz - uCameraPos) * uFogDensity;
    vFog = clamp(1.0 - exp(-d * d), 0.0, 1.0);
    vBroadDetail = aColor.a + iParams.y;
    gl_Position = uViewProj * w;
}
)";

// Compiled once per shadow kind (SHADOW_TAPS 0, 1 or 2 is put in front): a
// software rasterizer runs every side of a branch, so a choice made with a
// uniform would pay for all the taps of every kind on every pixel.
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec3 vLight;
in float vEmissive;
in float vFog;
in float vBroadDetail;
uniform vec3 uLightDir;
uniform vec3 uSun;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
uniform sampler2D uDetail;
uniform float uDetailStrength;
out vec4 fragColor;

float shadowAt() {
#if SHADOW_TAPS == 0
    return 1.0;
#else
    vec3 p = vLight;
    // Outside the box, or beyond its far end, nothing casts a shadow here.
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0 - 0.0012) return 1.0;
#if SHADOW_TAPS == 1
    return texture(uShadowMap, p);
#else
    // Two taps of the hardware's filtered compare, half a texel either way
    // along a diagonal: eight samples' worth of softness over three texels.
    float s = texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, p.z));
    s += texture(uShadowMap, vec3(p.xy - vec2(0.5, 0.5) * uShadowTexel, p.z));
    return s * 0.5;
#endif
#endif
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 L = -uLightDir;
    float diffuse = max(dot(n, L), 0.0);
    float sh = diffuse > 0.0 ? shadowAt() : 1.0;
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    // The detail noise is projected along the axis the surface faces most, at two
    // scales so its tiling does not show on wide ground.
    vec3 a = abs(n);
    vec2 uv = a.y >= a.x && a.y >= a.z ? vWorld.xz : (a.x >= a.z ? vWorld.zy : vWorld.xy);
    float detail = mix(texture(uDetail, uv * 0.25).r, vBroadDetail, 0.55);
    vec3 base = vColor.rgb * (1.0 + (detail - 0.5) * uDetailStrength);
    vec3 V = normalize(uCameraPos - vWorld);
    vec3 H = normalize(L + V);
    // x^40 by squaring: the same highlight without a pow per pixel.
    float s1 = max(dot(n, H), 0.0), s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4, s32 = s8 * s8 * s8 * s8;
    float specular = s32 * s8 * 0.18 * sh * step(0.0, diffuse);
    vec3 color = base * (ambient + uSun * diffuse * sh) + uSun * specular + base * vEmissive;
    color = mix(color, uFogColor, vFog);
    fragColor = vec4(color, vColor.a);
}
)";

// Position and model matrix keep the locations they have in the mesh program, so the same vertex
// arrays can feed both. No bias is added here: the mesh program takes it off when it looks a point
// up, and a second one here would shift the shadows.
inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 iModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * iModel * vec4(aPos, 1.0); }
)";

// Depth is written by the fixed pipeline, so an empty main is enough and no colour target is
// needed. Nothing is discarded and no alpha is read, so a see-through caster would throw a full
// shadow.
inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The sky is drawn after the opaque scene at the far plane, so only the
// pixels that show it are shaded; the view ray is linear across the screen
// and is worked out at the corners.
inline constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Compiled twice (CLOUDS 0 or 1 put in front): the finer pictures add a
// few clouds, one read of the ground's detail noise a pixel of sky.
inline constexpr const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uLightDir;
uniform sampler2D uDetail;
uniform vec2 uCloudDrift;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vRay);
    float h = dir.y;
    vec3 sky = mix(uHorizon, uZenith, pow(clamp(h, 0.0, 1.0), 0.6));
    vec3 color = h >= 0.0 ? sky : mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    // The sun's disc (sun^600) and glow (sun^12) by squaring, with no branch:
    // a software rasterizer would run both sides of one anyway.
    float sun = max(dot(dir, -uLightDir), 0.0);
    float s2 = sun * sun, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32;
    float s128 = s64 * s64, s256 = s128 * s128, s512 = s256 * s256;
#if CLOUDS
    // A cloud layer overhead, seen ever flatter towards the horizon, where it thins out.
    vec2 uv = dir.xz / max(h, 0.06) * 0.035 + uCloudDrift;
    float cover = smoothstep(0.5, 0.7, texture(uDetail, uv).r) * smoothstep(0.02, 0.22, h);
    color = mix(color, mix(vec3(1.0), uHorizon, 0.25) + vec3(0.06) * s8, cover * 0.85);
    sun *= 1.0 - cover;
#endif
    color += vec3(1.0, 0.9, 0.7) * (s512 * s64 * s16 * s8 * 1.2 + s8 * s4 * 0.12 * step(0.75, sun));
    fragColor = vec4(color, 1.0);
}
)";

// Passes the world position on so that ripples, view angle and fog are worked out per pixel: a
// plane with few vertices would show fog interpolated from far corners. No normal is sent, as the
// fragment stage takes straight up for it, so uModel has to keep the plane level.
inline constexpr const char* kWaterVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
out vec3 vWorld;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    gl_Position = uViewProj * w;
}
)";

// The ripple texture is read at two scales, repeating every 12.5 and 20 units, so the sum repeats
// only every 100; swapping and negating the offset makes the layers slide differently. V.y is the
// cosine to the upright: looking straight down gives fresnel 0, while V.y = 0.5 gives 0.125, hence
// 7.5% sky colour and 0.025 more alpha. The fog formula matches the mesh vertex stage's and must
// change with it, or water and shore fade apart.
inline constexpr const char* kWaterFragment = R"(#version 330 core
in vec3 vWorld;
uniform sampler2D uRipples;
uniform vec2 uOffset;
uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform vec3 uSkyColor;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec4 r1 = texture(uRipples, vWorld.xz * 0.08 + uOffset);
    vec4 r2 = texture(uRipples, vWorld.xz * 0.05 - uOffset.yx * 0.7);
    vec4 r = (r1 + r2) * 0.5;
    vec3 V = normalize(uCameraPos - vWorld);
    float f = 1.0 - max(V.y, 0.0);
    float fresnel = f * f * f;
    vec3 color = mix(uColor.rgb * r.rgb * 1.2, uSkyColor, fresnel * 0.6);
    float d = length(vWorld - uCameraPos) * uFogDensity;
    color = mix(color, uFogColor, clamp(1.0 - exp(-d * d), 0.0, 1.0));
    fragColor = vec4(color, clamp(uColor.a * (0.75 + 0.25 * r.a) + fresnel * 0.2, 0.0, 1.0));
}
)";

// Positions arrive already in world space, with no model matrix, so the quads must be built before
// upload. aShape is interpolated like the rest: every corner of a quad needs the same value, or
// its look would change partway across.
inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aShape;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out float vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Thresholds halfway between whole numbers pick the look, so small interpolation errors do not
// matter: 0 is a soft disc, solid to 0.55 of its radius and gone at 1; 1 is a plain quad; 2 is a
// strip fading to both sides, where vUv.x = 0.25 leaves half the alpha. The strip ignores vUv.y,
// so its ends stay sharp. Pixels under 0.01 alpha are dropped, which spares blending the disc's
// empty corners.
inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in float vShape;
out vec4 fragColor;
void main() {
    float a = vColor.a;
    if (vShape < 0.5) {
        float r = length(vUv * 2.0 - 1.0);
        a *= 1.0 - smoothstep(0.55, 1.0, r);
    } else if (vShape > 1.5) {
        a *= 1.0 - abs(vUv.x * 2.0 - 1.0);
    }
    if (a < 0.01) discard;
    fragColor = vec4(vColor.rgb, a);
}
)";

}  // namespace tp::client::shaders
