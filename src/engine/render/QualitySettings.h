#pragma once
// Rendering quality the renderer reads every frame: multisample anti-aliasing and the sun's shadow map.
// A frame-budget watcher (QualityGovernor) may lower them at run time.
namespace engine {

class QualitySettings {
public:
    /// Samples per pixel of the multisampled target (0 or 1: off; 2, 4 or 8). The GL backend uses the
    /// largest count the platform allows up to this.
    static inline int antiAliasing = 0;
    /// Real shadows from the sun (a shadow map over the visible track).
    static inline bool shadows = true;
    /// How far from the camera (world units) shadows are drawn; the map covers that stretch of the view.
    static inline float shadowDistance = 40.0f;
    static inline int shadowResolution = 1024;
    /// How much of the sunlight a shadow takes away (0..1).
    static inline float shadowStrength = 0.6f;

    static void Reset() {
        antiAliasing = 0;
        shadows = true;
        shadowDistance = 40.0f;
        shadowResolution = 1024;
        shadowStrength = 0.6f;
    }
};

}  // namespace engine
