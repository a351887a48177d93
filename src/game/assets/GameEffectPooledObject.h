#pragma once
// A pooled effect: carries the GameEffect that times each use and, per use, a copy of the requested
// effect template placed as its child. The copy's own GameEffect is switched off so only the pooled
// object's timer ends the effect. Copies are kept per template and reused by later uses of the same
// template, so a warm pool shows an effect without making objects.
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "game/assets/GameEffect.h"
#include "game/assets/PooledObject.h"

namespace engine {
class GameObject;
}

class GameEffectPooledObject final : public PooledObject {
    SKYSTILT_OBJECT(GameEffectPooledObject)
public:
    class PooledObjectGameEffectSettings final : public PooledObject::PooledObjectSettings {
    public:
        PooledObjectGameEffectSettings(const engine::Vector3& position, bool enabled,
                                       const engine::Quaternion& rotation,
                                       const GameEffect::GameEffectSettings& gameEffectSettings)
            : PooledObjectSettings(position, enabled), gameEffectSettings(gameEffectSettings), rotation(rotation) {}
        PooledObjectGameEffectSettings(bool enabled, const engine::Quaternion& rotation,
                                       const GameEffect::GameEffectSettings& gameEffectSettings)
            : PooledObjectGameEffectSettings(engine::Vector3(), enabled, rotation, gameEffectSettings) {}

        GameEffect::GameEffectSettings gameEffectSettings;
        engine::Quaternion rotation;
    };

    engine::Ref<GameEffect> gameEffect;
    /// The copy of the template placed for the current use, or none.
    engine::Ref<GameEffect> tempEffect;

    /// Deactivates the object and adds its pooled GameEffect.
    void OnCreate() override;
    /// Needs a PooledObjectGameEffectSettings: copies each particle-system template at the requested place.
    void Initialize(PooledObjectSettings* settings) override;
    /// Places a copy of `original` at `position` and `rotation` and times it with the template's lifetime.
    void Initialize(GameEffect* original, const engine::Vector3& position, const engine::Quaternion& rotation);
    /// Hides the copy, then goes back under the pool's effect holder.
    void OnReturn() override;

    /// Template copies kept under this object (tests, tools).
    int CachedCopies() const { return static_cast<int>(copies.size()); }

    static void Reflect(engine::Reflector<GameEffectPooledObject>& r);

private:
    struct Copy {
        engine::Ref<engine::GameObject> original;
        engine::Ref<GameEffect> effect;
    };
    GameEffect* CopyFor(GameEffect* original, const engine::Vector3& position, const engine::Quaternion& rotation);

    /// One copy per template used so far.
    std::vector<Copy> copies;
};
