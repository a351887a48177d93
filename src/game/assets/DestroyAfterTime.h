#pragma once
// Destroys its object on the first frame after `time` seconds have been counted (game time, or real
// time with useUnscaledTime).
#include "engine/core/Component.h"

class DestroyAfterTime : public engine::Component {
    SKYSTILT_OBJECT(DestroyAfterTime)
public:
    float time = 1.0f;
    bool useUnscaledTime = false;
    /// Seconds counted so far.
    float t = 0.0f;

    void Update() override;

    static void Reflect(engine::Reflector<DestroyAfterTime>& r);
};
