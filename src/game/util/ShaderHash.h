/*
 * Looks up integer identifiers for shader properties by name and keeps them as constants, so users
 * share one lookup instead of repeating the string. The members are inline statics, which gives
 * the program a single copy of each however many files include the header. PropertyToID therefore
 * has to work during static initialisation.
 */
#pragma once
// Identifiers of the global and material shader properties the game writes.
#include "engine/render/Shader.h"

class ShaderHash {
public:
    static inline const int MAIN_TEX = engine::Shader::PropertyToID("_MainTex");
    static inline const int COLOR = engine::Shader::PropertyToID("_Color");
    static inline const int EMISSION = engine::Shader::PropertyToID("_EmissionColor");
    static inline const int AO_PROXY_SPHERES = engine::Shader::PropertyToID("_AOProxySpheres");
    // The constant's name differs from the property's here; the string is what has to match the
    // shader.
    static inline const int AO_PROXY_SPHERE_COUNT = engine::Shader::PropertyToID("_AOProxyArrayLength");
    static inline const int GROUND_COLOR = engine::Shader::PropertyToID("_GroundColor");
    static inline const int GROUND_HEIGHT_BOTTOM = engine::Shader::PropertyToID("_GroundHeightBottom");
    static inline const int GROUND_HEIGHT_TOP = engine::Shader::PropertyToID("_GroundHeightTop");
    static inline const int PLAYER_POSITION = engine::Shader::PropertyToID("_PlayerPosition");
    static inline const int MAX_RADIAL_FOG = engine::Shader::PropertyToID("_MaxRadialFog");
    static inline const int MIN_RADIAL_FOG = engine::Shader::PropertyToID("_MinRadialFog");
};
