#pragma once
// A timed power-up: a data asset that applies itself to a pawn, works every fixed step while it lasts and
// undoes itself. The pawn's PawnPowerups keeps the running ones and times them out.
#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"

namespace engine {
class Sprite;
}

class CollectiblePowerUp;
class Pawn;
class SimpleGameEffect;

class PowerUp : public engine::DataAsset {
    SKYSTILT_OBJECT(PowerUp)
public:
    /// Seconds from the last application to the end.
    float duration = 0.0f;
    /// Effect template attached to the runner while active; optional.
    engine::Ref<SimpleGameEffect> simpleGameEffect;
    engine::Ref<CollectiblePowerUp> pickablePrefab;
    engine::Ref<engine::Sprite> icon;

    float Duration() const { return duration; }
    SimpleGameEffect* Effect() const;
    CollectiblePowerUp* PickablePrefab() const;
    engine::Sprite* Icon() const;

    virtual void Apply(Pawn* pawn) = 0;
    virtual void Remove(Pawn* pawn) = 0;
    /// Every fixed step while active.
    virtual void OnUpdate(Pawn* pawn) = 0;

    bool Validate(std::string& problem) override;

    static void Reflect(engine::Reflector<PowerUp>& r);
};
