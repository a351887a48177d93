#pragma once
// A pole-piece pick-up: adds one piece at the tip of the player's pole. It shows the look of the pole skin
// the runner's pole uses.
#include "engine/core/Ref.h"
#include "game/pickups/CollectibleItem.h"

namespace engine {
class Transform;
}

namespace GameEvents {
class GameEvent;
}

class PoleSkin;
class PoleSkinData;

class CollectiblePolePiece : public CollectibleItem {
    SKYSTILT_OBJECT(CollectiblePolePiece)
public:
    engine::Ref<GameEvents::GameEvent> onPolePieceCollected;
    engine::Ref<PoleSkin> skin;
    engine::Ref<PoleSkinData> poleSkinData;
    engine::Ref<engine::Transform> pivot;

    void Start() override;
    /// Replaces the shown piece with `newPoleSkinData`'s, or with the player's pole skin when nullptr.
    void SetSkin(PoleSkinData* newPoleSkinData);

    static void Reflect(engine::Reflector<CollectiblePolePiece>& r);

protected:
    void Collect() override;
};
