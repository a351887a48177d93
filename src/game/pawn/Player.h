#pragma once
// The player's runner; every other subsystem reaches the runner through Player::instance. Adds the one-finger
// controls, the level-spawn placement, the dispatch of trigger contacts to ITriggerable track objects and the
// per-frame run-progress feedback.
#include "engine/core/Ref.h"
#include "game/pawn/Pawn.h"
#include "game/pawn/PlayerControls.h"

namespace engine {
class Collider;
}

class Player : public Pawn {
    SKYSTILT_OBJECT(Player)
public:
    static inline engine::Ref<Player> instance;

    Player();

    PlayerControls controls;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    /// Places the player at the start of the freshly spawned level and brings it alive.
    void OnLevelSpawned();
    /// The run ended on a finish block.
    void Finished();

    static void Reflect(engine::Reflector<Player>& r);

private:
    enum class TriggerPhase { Enter, Stay, Exit };
    void DispatchTrigger(engine::Collider& other, TriggerPhase phase);
};
