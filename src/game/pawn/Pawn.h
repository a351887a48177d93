#pragma once
// A runner on the level path. The pawn owns its parts (PawnComponents) and drives them itself: every frame,
// fixed step and late frame it steps them from the last registered to the first, and only while it is alive.
// It comes alive when the level has spawned (Player::OnLevelSpawned) and stops for good when it dies.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/pawn/PawnAcrobaticsSystem.h"
#include "game/pawn/PawnComponent.h"
#include "game/pawn/PawnGraphics.h"
#include "game/pawn/PawnPhysics.h"
#include "game/pawn/PawnPowerups.h"

namespace engine {
class Animator;
}

class PawnAudio;
class PawnEffects;

class Pawn : public engine::Component {
    SKYSTILT_OBJECT(Pawn)
public:
    enum class PawnType : int32_t { Player = 0, Enemy = 1 };
    enum class DeathType : int32_t { Fell = 0, Saws = 1 };

    Pawn();
    ~Pawn() override;

    engine::Ref<PawnAudio> audio;
    engine::Ref<PawnEffects> effects;
    PawnGraphics graphics;
    PawnPhysics physics;
    PawnAcrobaticsSystem acrobatics;
    PawnPowerups powerups;
    /// The parts this pawn steps, in registration order.
    std::vector<PawnComponent*> allPawnComponents;
    PawnType type = PawnType::Player;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

    /// Kills the pawn once: sound cue, collider off, every part's OnDeath, game over for the player.
    virtual void Death(DeathType deathType);
    /// The run started: the pawn starts running.
    virtual void GameStarted();

    /// The pawn's life flag. (Not IsAlive: that is the engine object's liveness, which handles rely on.)
    bool IsPawnAlive() const { return isAlive; }
    bool IsRunning() const { return physics.running; }
    bool IsPlayer() const { return type == PawnType::Player; }

    PawnPowerups& Powerups() { return powerups; }
    PawnAudio* Audio() const;
    PawnEffects* Effects() const;
    /// The animator of the worn skin, or nullptr.
    engine::Animator* SkinAnimator() const;
    void SetAnimatorBool(int hash, bool value) const;
    void SetAnimatorTrigger(int hash) const;
    /// The centre pivot of the body (vault lean), or nullptr.
    engine::Transform* CenterPivot() const;

    static void Reflect(engine::Reflector<Pawn>& r);

protected:
    void SetAlive(bool value) { isAlive = value; }

    bool isAlive = false;
};
