/*
 * Adds each frame's delta to a counter and destroys the whole game object, not just this
 * component, once the limit is passed.
 */
#include "game/assets/DestroyAfterTime.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void DestroyAfterTime::Update() {
    t += useUnscaledTime ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime;
    // The test is strict: with time 1.0, a count of exactly 1.0 waits another frame.
    if (t > time) engine::Destroy(&GetGameObject());
}

void DestroyAfterTime::Reflect(engine::Reflector<DestroyAfterTime>& r) {
    r.Base<engine::Component>();
    r.Field("time", &DestroyAfterTime::time);
    r.Field("useUnscaledTime", &DestroyAfterTime::useUnscaledTime);
}

SKYSTILT_REGISTER_TYPE(DestroyAfterTime)
