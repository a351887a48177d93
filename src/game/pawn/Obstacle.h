#pragma once
// A track obstacle. When the runner's collider (layer 8) touches it, through its trigger or a collision, it
// knocks the runner back and cuts pole pieces, or kills it when the remote configuration makes obstacles
// deadly; at most once per collisionDelay. An invincible runner passes untouched.
#include "engine/core/Component.h"
#include "game/haptics/HapticTypes.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

class Obstacle : public engine::Component {
    SKYSTILT_OBJECT(Obstacle)
public:
    static constexpr int RUNNER_LAYER = 8;

    int reducePoleBy = 3;
    /// Minimum seconds between two hits of this obstacle.
    float collisionDelay = 0.1f;
    HapticTypes hapticType = HapticTypes::LightImpact;
    /// Game time of the last hit.
    float collisionTime = 0.0f;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnCollisionStay(const engine::Collision& collision) override;

    /// The contact rules for a collider touching the obstacle.
    void HandleContact(engine::Collider* other);

    static void Reflect(engine::Reflector<Obstacle>& r);
};
