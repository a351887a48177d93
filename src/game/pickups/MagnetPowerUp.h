#pragma once
// Pulls magnetizable pick-ups (triggers on layer 10) within `radius` of the runner towards it. Each collider is
// looked at once per asset: the list of seen pick-ups lives with the asset.
#include <vector>

#include "engine/core/Ref.h"
#include "game/pickups/PowerUp.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

class MagnetPowerUp : public PowerUp {
    SKYSTILT_OBJECT(MagnetPowerUp)
public:
    static constexpr int MAGNET_LAYER_MASK = 1 << 10;
    /// Height above the runner's feet the pick-ups fly to.
    static constexpr float PULL_TARGET_HEIGHT = 2.0f;

    float radius = 2.0f;
    /// 1 / seconds of flight.
    float speed = 1.0f;
    std::vector<engine::Ref<engine::Transform>> magnetizedTriggers;

    float Radius() const { return radius; }
    float Speed() const { return speed; }

    void Apply(Pawn* pawn) override;
    void Remove(Pawn* pawn) override;
    void OnUpdate(Pawn* pawn) override;

    static void Reflect(engine::Reflector<MagnetPowerUp>& r);

private:
    bool AlreadySeen(const engine::Transform* trigger) const;

    std::vector<engine::Collider*> overlapBuffer;
};
