#pragma once
// The ears of the scene: 3D sources are heard from this object's position and rotation. One
// listener is active at a time (the first enabled one; a second logs a warning once).
#include "engine/core/Component.h"

namespace engine {

class AudioListener final : public Component {
    SKYSTILT_OBJECT(AudioListener)
public:
    /// Master volume of everything heard (0..1).
    static inline float volume = 1.0f;
    /// Pauses every source that does not ignore listener pause.
    static inline bool pause = false;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(Reflector<AudioListener>& r) { r.Base<Component>(); }
};

}  // namespace engine
