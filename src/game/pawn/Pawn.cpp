/*
 * Binds the parts to the pawn in Awake, lists them in Start, and then forwards the engine's three
 * step callbacks to that list while the pawn lives. Any part may kill the pawn during a walk, so
 * each loop checks the life flag again after every part. Death clears that flag, which stops the
 * stepping, and then tells the parts.
 */
#include "game/pawn/Pawn.h"

#include "engine/anim/Animator.h"
#include "engine/core/Transform.h"
#include "engine/physics/CapsuleCollider.h"
#include "game/audio/MusicSystem.h"
#include "game/flow/GameManager.h"
#include "game/pawn/PawnAudio.h"
#include "game/pawn/PawnEffects.h"
#include "game/pawn/Player.h"

Pawn::Pawn() = default;
Pawn::~Pawn() = default;

void Pawn::Awake() {
    // A Player object gets the player type whatever the field held before; other pawns keep
    // theirs.
    if (dynamic_cast<const class Player*>(this) != nullptr) type = PawnType::Player;
    graphics.Setup(this);
    physics.Setup(this);
    acrobatics.Setup(this);
    powerups.Setup(this);
}

void Pawn::Start() {
    // Stepping walks this list backwards, so powerups step first and graphics last. Changing the
    // order here changes which part sees the others' results in the same step.
    allPawnComponents.push_back(&graphics);
    allPawnComponents.push_back(&physics);
    allPawnComponents.push_back(&acrobatics);
    allPawnComponents.push_back(&powerups);
}

void Pawn::Update() {
    if (!isAlive) return;
    // The test comes before the decrement: four parts give 3, 2, 1, 0, and an empty list skips the
    // loop without unsigned wraparound.
    for (std::size_t i = allPawnComponents.size(); i-- > 0;) {
        allPawnComponents[i]->OnFrame();
        if (!isAlive) return;
    }
}

void Pawn::LateUpdate() {
    if (!isAlive) return;
    for (std::size_t i = allPawnComponents.size(); i-- > 0;) {
        allPawnComponents[i]->OnLateFrame();
        if (!isAlive) return;
    }
}

void Pawn::FixedUpdate() {
    if (!isAlive) return;
    for (std::size_t i = allPawnComponents.size(); i-- > 0;) {
        allPawnComponents[i]->OnFixedStep();
        if (!isAlive) return;
    }
}

void Pawn::Death(DeathType deathType) {
    if (!isAlive) return;
    if (MusicSystem* music = MusicSystem::instance.Get())
        music->TriggerSoundCue(deathType == DeathType::Saws ? MusicSystem::CUE_SAWS : MusicSystem::CUE_FELL);
    // Cleared before the parts are told, so a part that calls Death again from OnDeath returns at
    // the top.
    isAlive = false;
    if (engine::CapsuleCollider* c = physics.Collider()) c->SetEnabled(false);
    for (PawnComponent* component : allPawnComponents) component->OnDeath();
    if (type == PawnType::Player)
        if (GameManager* manager = GameManager::instance.Get()) manager->GameOver();
}

void Pawn::GameStarted() { physics.ToggleRunning(true); }

PawnAudio* Pawn::Audio() const { return audio.Get(); }

PawnEffects* Pawn::Effects() const { return effects.Get(); }

engine::Animator* Pawn::SkinAnimator() const { return graphics.SkinAnimator(); }

void Pawn::SetAnimatorBool(int hash, bool value) const {
    if (engine::Animator* animator = SkinAnimator()) animator->SetBool(hash, value);
}

void Pawn::SetAnimatorTrigger(int hash) const {
    if (engine::Animator* animator = SkinAnimator()) animator->SetTrigger(hash);
}

engine::Transform* Pawn::CenterPivot() const { return graphics.centerPivot.Get(); }

void Pawn::Reflect(engine::Reflector<Pawn>& r) {
    r.Base<engine::Component>();
    r.Field("pawnType", &Pawn::type);
    r.Field("audio", &Pawn::audio);
    r.Field("effects", &Pawn::effects);
    r.Field("graphics", &Pawn::graphics);
    r.Field("physics", &Pawn::physics);
    r.Field("acrobatics", &Pawn::acrobatics);
    r.Field("powerups", &Pawn::powerups);
    r.Method("GameStarted", &Pawn::GameStarted);
}

SKYSTILT_REGISTER_TYPE(Pawn)
