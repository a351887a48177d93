#include "game/pickups/MagnetPowerUp.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/pawn/Pawn.h"
#include "game/pawn/PawnPowerups.h"
#include "game/pickups/CollectibleItem.h"

namespace {
// Seen colliders that were destroyed since can never match a live one again; dropping them keeps the list short
// over a long session without changing which live colliders count as seen.
constexpr std::size_t PRUNE_THRESHOLD = 256;
}  // namespace

void MagnetPowerUp::Apply(Pawn* pawn) {
    if (!pawn) return;
    if (PawnPowerups* powerups = PawnPowerups::Of(pawn)) powerups->Apply(this);
    engine::Log::Info("Magnet power up applied on {0}", pawn->GetGameObject().GetName());
}

void MagnetPowerUp::Remove(Pawn* pawn) {
    engine::Log::Info("Magnet power up removed from {0}", pawn ? pawn->GetGameObject().GetName() : std::string("none"));
}

bool MagnetPowerUp::AlreadySeen(const engine::Transform* trigger) const {
    return std::any_of(magnetizedTriggers.begin(), magnetizedTriggers.end(),
                       [trigger](const engine::Ref<engine::Transform>& t) { return t.Get() == trigger; });
}

void MagnetPowerUp::OnUpdate(Pawn* pawn) {
    if (!pawn) return;
    const engine::Vector3 centre = pawn->GetTransform().GetPosition();
    engine::Physics::OverlapSphereNonAlloc(centre, radius, overlapBuffer, MAGNET_LAYER_MASK,
                                           engine::Physics::QueryTriggerInteraction::Collide);
    if (magnetizedTriggers.size() > PRUNE_THRESHOLD) {
        std::erase_if(magnetizedTriggers, [](const engine::Ref<engine::Transform>& t) { return !t; });
    }
    // Copy the hits out first: starting a pull may change the scene the buffer points into.
    std::vector<engine::Ref<engine::Collider>> hits(overlapBuffer.begin(), overlapBuffer.end());
    for (const auto& hit : hits) {
        engine::Collider* collider = hit.Get();
        if (!collider) continue;
        engine::Transform* trigger = &collider->GetTransform();
        if (AlreadySeen(trigger)) continue;
        magnetizedTriggers.emplace_back(trigger);
        CollectibleItem* item = collider->GetGameObject().GetComponent<CollectibleItem>();
        if (item && item->Magnetizable()) {
            item->StartMagnetPull(pawn, speed);
            if (engine::GameObject* shadow = item->Shadow()) shadow->SetActive(false);
        }
    }
}

void MagnetPowerUp::Reflect(engine::Reflector<MagnetPowerUp>& r) {
    r.Base<PowerUp>();
    r.Field("radius", &MagnetPowerUp::radius);
    r.Field("speed", &MagnetPowerUp::speed);
}

SKYSTILT_REGISTER_TYPE(MagnetPowerUp)
