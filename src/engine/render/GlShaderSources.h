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
uniform vec4 _MainTex_ST;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * _MainTex_ST.xy + _MainTex_ST.zw;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

    // Fog: the scene fog by view depth (linear, exp, exp2), then the game's radial fog by horizontal
    // distance from the camera between _MinRadialFog and _MaxRadialFog (when max > min). Ground: below
    // _GroundHeightTop the surface blends into _GroundColor, fully at _GroundHeightBottom; when
    // _FogDistance > 0 a height fog of _GroundColor rises _FogHeight above the ground top, its edge
    // sharper as _FogSharpness falls, reaching full strength _FogDistance away from the camera.
    static constexpr const char* MESH_FRAGMENT = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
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
uniform vec4 _GroundColor;
uniform float _GroundHeightTop;
uniform float _GroundHeightBottom;
uniform float _FogHeight;
uniform float _FogSharpness;
uniform float _FogDistance;
uniform float _MinRadialFog;
uniform float _MaxRadialFog;
out vec4 fragColor;
void main() {
    vec4 albedo = texture(_MainTex, vUv) * _Color * vColor;
    vec3 color = albedo.rgb;
#ifdef LIT
    vec3 n = normalize(vNormal);
    vec3 ambient = uAmbientSky;
    if (uAmbientTrilight != 0)
        ambient = n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
    color *= ambient + uLightColor * max(dot(n, -uLightDir), 0.0);
#endif
    color += _EmissionColor.rgb;
    if (_GroundHeightTop > _GroundHeightBottom) {
        float g = clamp((_GroundHeightTop - vWorldPos.y) / (_GroundHeightTop - _GroundHeightBottom), 0.0, 1.0);
        color = mix(color, _GroundColor.rgb, g);
    }
    vec3 toFragment = vWorldPos - uCameraPos;
    float depth = max(dot(toFragment, uCameraForward), 0.0);
    if (_FogDistance > 0.0 && _FogHeight > 0.0) {
        float h = clamp((_GroundHeightTop + _FogHeight - vWorldPos.y) / _FogHeight, 0.0, 1.0);
        h = pow(h, 1.0 / max(_FogSharpness * 10.0, 0.01));
        color = mix(color, _GroundColor.rgb, h * clamp(depth / _FogDistance, 0.0, 1.0));
    }
    float visibility = 1.0;
    if (uFogMode == 1) visibility = clamp((uFogParams.y - depth) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) visibility = exp(-uFogParams.z * depth);
    else if (uFogMode == 3) visibility = exp(-(uFogParams.z * depth) * (uFogParams.z * depth));
    if (_MaxRadialFog > _MinRadialFog) {
        float r = length(toFragment.xz);
        visibility = min(visibility, 1.0 - smoothstep(_MinRadialFog, _MaxRadialFog, r));
    }
    color = mix(uFogColor, color, visibility);
    fragColor = vec4(color, albedo.a);
}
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
