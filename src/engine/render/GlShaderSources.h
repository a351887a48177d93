#pragma once
// GLSL 3.30 sources of the built-in programs. The mesh program is compiled twice, with and without
// LIT. Uniforms named with a leading '_' are material or global shader properties; "u" uniforms are
// set by the backend.
namespace engine {

class GlShaderSources {
public:
    static constexpr const char* MESH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec4 _MainTex_ST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vShadowPos;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    vShadowPos = uShadowMatrix * world;
    gl_Position = uViewProj * world;
}
)";

    // Colours, textures and lights are authored in sRGB: they are turned linear, lit and fogged there, and the
    // result is encoded back to sRGB (the framebuffer holds sRGB values, as the UI draws them).
    // Light: ambient (flat or trilight) plus the sun, whose part is dimmed where the shadow map (uShadowStrength
    // > 0; filtered, fading out toward the map's edge) says it is hidden. Ambient occlusion: _AOProxySpheres
    // (xyz centre, w radius; _AOProxyArrayLength of them) darken what faces and is near them.
    // Fog: the scene fog by view depth (linear, exp, exp2), then the game's radial fog by horizontal
    // distance from the camera between _MinRadialFog and _MaxRadialFog (when max > min). Ground: below
    // _GroundHeightTop the surface blends into _GroundColor, fully at _GroundHeightBottom; when
    // _FogDistance > 0 a height fog of _GroundColor rises _FogHeight above the ground top, its edge
    // sharper as _FogSharpness falls, reaching full strength _FogDistance away from the camera, and clear
    // around _PlayerPosition so the runner's feet never sink into it.
    static constexpr const char* MESH_FRAGMENT = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vShadowPos;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _EmissionColor;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform int uAmbientTrilight;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec4 _GroundColor;
uniform float _GroundHeightTop;
uniform float _GroundHeightBottom;
uniform float _FogHeight;
uniform float _FogSharpness;
uniform float _FogDistance;
uniform float _MinRadialFog;
uniform float _MaxRadialFog;
uniform vec4 _PlayerPosition;
uniform vec4 _AOProxySpheres[32];
uniform int _AOProxyArrayLength;
out vec4 fragColor;
// A gamma of 2 (square and square root) stands in for the sRGB curve: close, and far cheaper per pixel.
vec3 ToLinear(vec3 c) { return c * c; }
vec3 ToSrgb(vec3 c) { return sqrt(max(c, vec3(0.0))); }
#ifdef LIT
float SunVisibility(vec3 n) {
    if (uShadowStrength <= 0.0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    vec2 edge = abs(p.xy * 2.0 - 1.0);
    float outside = max(edge.x, edge.y);
    if (outside >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0008 + 0.0025 * (1.0 - clamp(dot(n, -uLightDir), 0.0, 1.0));
    // One tap: the map's linear filter compares the four nearest texels and blends them.
    float lit = texture(uShadowMap, vec3(p.xy, p.z - bias));
    lit = mix(lit, 1.0, smoothstep(0.85, 1.0, outside));
    return mix(1.0 - uShadowStrength, 1.0, lit);
}
float AmbientOcclusion(vec3 n) {
    float open = 1.0;
    int count = min(_AOProxyArrayLength, 32);
    for (int i = 0; i < count; ++i) {
        vec4 s = _AOProxySpheres[i];
        if (s.w <= 0.0) continue;
        vec3 d = s.xyz - vWorldPos;
        float dist = max(length(d), s.w);
        float facing = clamp(dot(n, d / dist), 0.0, 1.0);
        open *= 1.0 - clamp(facing * (s.w * s.w) / (dist * dist), 0.0, 1.0) * 0.8;
    }
    return open;
}
#endif
void main() {
    vec4 tex = texture(_MainTex, vUv) * _Color * vColor;
    vec3 color = ToLinear(tex.rgb);
#ifdef LIT
    vec3 n = normalize(vNormal);
    vec3 ambient = uAmbientSky;
    if (uAmbientTrilight != 0)
        ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
    float sun = max(dot(n, -uLightDir), 0.0) * SunVisibility(n);
    color *= (ToLinear(ambient) + ToLinear(uLightColor) * sun) * AmbientOcclusion(n);
#endif
    color += ToLinear(_EmissionColor.rgb);
    vec3 ground = ToLinear(_GroundColor.rgb);
    if (_GroundHeightTop > _GroundHeightBottom) {
        float g = clamp((_GroundHeightTop - vWorldPos.y) / (_GroundHeightTop - _GroundHeightBottom), 0.0, 1.0);
        color = mix(color, ground, g);
    }
    vec3 toFragment = vWorldPos - uCameraPos;
    float depth = max(dot(toFragment, uCameraForward), 0.0);
    if (_FogDistance > 0.0 && _FogHeight > 0.0) {
        float h = clamp((_GroundHeightTop + _FogHeight - vWorldPos.y) / _FogHeight, 0.0, 1.0);
        h = pow(h, 1.0 / max(_FogSharpness * 10.0, 0.01));
        h *= smoothstep(2.0, 6.0, length(vWorldPos.xz - _PlayerPosition.xz));
        color = mix(color, ground, h * clamp(depth / _FogDistance, 0.0, 1.0));
    }
    float visibility = 1.0;
    if (uFogMode == 1) visibility = clamp((uFogParams.y - depth) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) visibility = exp(-uFogParams.z * depth);
    else if (uFogMode == 3) visibility = exp(-(uFogParams.z * depth) * (uFogParams.z * depth));
    if (_MaxRadialFog > _MinRadialFog) {
        float r = length(toFragment.xz);
        visibility = min(visibility, 1.0 - smoothstep(_MinRadialFog, _MaxRadialFog, r));
    }
    color = mix(ToLinear(uFogColor), color, visibility);
    fragColor = vec4(ToSrgb(color), tex.a);
}
)";

    /// Depth only, from the sun: the shadow map.
    static constexpr const char* SHADOW_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

    static constexpr const char* SHADOW_FRAGMENT = R"(
void main() {}
)";

    // Particle billboards, already in world space. Without a texture (uSoftDisc) each quad is drawn as
    // a soft round dot rather than a square.
    static constexpr const char* PARTICLE_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec4 _MainTex_ST;
out vec2 vUv;
out vec2 vQuad;
out vec4 vColor;
out vec3 vWorldPos;
void main() {
    vQuad = aUv;
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    vWorldPos = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

    static constexpr const char* PARTICLE_FRAGMENT = R"(
in vec2 vUv;
in vec2 vQuad;
in vec4 vColor;
in vec3 vWorldPos;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform int uSoftDisc;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFogParams;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, vUv) * _Color * vColor;
    if (uSoftDisc != 0) {
        float r = length(vQuad * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.55, 1.0, r);
    }
    if (c.a <= 0.002) discard;
    float depth = max(dot(vWorldPos - uCameraPos, uCameraForward), 0.0);
    float visibility = 1.0;
    if (uFogMode == 1) visibility = clamp((uFogParams.y - depth) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) visibility = exp(-uFogParams.z * depth);
    else if (uFogMode == 3) visibility = exp(-(uFogParams.z * depth) * (uFogParams.z * depth));
    fragColor = vec4(mix(uFogColor, c.rgb, visibility), c.a);
}
)";

    static constexpr const char* UI_VERTEX = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

    static constexpr const char* UI_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";
};

}  // namespace engine
