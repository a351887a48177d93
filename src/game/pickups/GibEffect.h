#pragma once
// A burst of physics debris: on creation (or on Setup) every gib is flung outwards with a randomised
// velocity and spin; optionally the debris is frozen and sunk into the ground after a while.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/core/Vector3.h"
#include "engine/seq/Sequence.h"
#include "game/pickups/Gib.h"
#include "game/util/RangeFField.h"

class GibEffect : public engine::Component {
    SKYSTILT_OBJECT(GibEffect)
public:
    static constexpr float SINK_DEPTH = 1.0f;
    static constexpr float SINK_DURATION = 1.0f;

    bool execureOnAwake = true;
    bool disappearAfterTime = false;
    float timeUntilDisappearing = 3.0f;
    /// When set, `gibs` is refilled from the children on creation and the switch cleared.
    bool findGibs = false;
    std::vector<engine::Ref<Gib>> gibs;
    /// Velocity in the parent's frame given to every piece.
    engine::Vector3 localVelocity;
    /// World velocity of the burst on creation.
    engine::Vector3 globalVelocity;
    RangeF randomVelocity{2.0f, 4.0f};
    /// Spin magnitude; its maximum also caps the spin.
    RangeF randomAngularVelocity{6.0f, 8.0f};
    RangeF upwardsForce{0.5f, 1.0f};
    /// 0: random directions; 1: straight out from the effect's centre.
    float spherizeDirection = 0.0f;

    void Awake() override;

    /// Flings every gib, adding `velocity` (world) to each.
    void Setup(const engine::Vector3& velocity);

    /// A uniformly distributed unit vector from the shared generator.
    static engine::Vector3 RandomDirection();

    static void Reflect(engine::Reflector<GibEffect>& r);

private:
    engine::Sequence Disappear();

    engine::SequenceHandle disappearSequence;
};
