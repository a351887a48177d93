/*
 * Turns a pawn standing on the part into a finished run: it marks the part lit in the save, plays
 * the cue and passes control to the owning JackpotFinish. The owner's Setup must have supplied the
 * back reference, the slot and the lit state first.
 */
#include "game/pickups/JackpotFinishPart.h"

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "game/audio/MusicSystem.h"
#include "game/flow/Save.h"
#include "game/pawn/Player.h"
#include "game/pickups/Finish.h"
#include "game/pickups/JackpotFinish.h"

JackpotFinish* JackpotFinishPart::GetJackpotFinish() const { return jackpotFinish.Get(); }

void JackpotFinishPart::SetJackpotFinish(JackpotFinish* owner) { jackpotFinish = owner; }

void JackpotFinishPart::ToggleActivatedVisuals(bool enable) {
    if (engine::GameObject* unlit = defaultVisuals.Get()) unlit->SetActive(!enable);
    if (engine::GameObject* lit = activatedVisuals.Get()) lit->SetActive(enable);
}

void JackpotFinishPart::OnPawnStay(Pawn* pawn) {
    if (!Finish::IsLiveRunner(pawn)) return;
    JackpotFinish* owner = jackpotFinish.Get();
    if (Player* player = Player::instance.Get()) player->Finished();
    bool canUnlock = false;
    // A part lit in an earlier run skips the animation and the save, and canUnlock stays false for
    // the music cue.
    if (!isPartActivated) {
        if (engine::Animation* a = anim.Get()) {
            a->Play();
        } else {
            ToggleActivatedVisuals(true);
        }
        if (std::vector<bool>* states = owner ? owner->SavedStates() : nullptr) {
            const auto k = static_cast<std::size_t>(jackpotFinishPartIndex);
            // The bounds check keeps a slot without a saved flag from writing past the end.
            if (k < states->size()) (*states)[k] = true;
            Save::gameData.Save();
        }
        canUnlock = true;
    }
    if (!owner) return;
    // The count already includes the flag stored above, so the third part to be lit gives 3 - 1 =
    // 2 as a zero-based step. This has to precede OnPawnLanded, whose payout clears the flags.
    if (MusicSystem* music = MusicSystem::instance.Get())
        music->JackPotStep(canUnlock, owner->JackpotPartsActivated() - 1);
    owner->OnPawnLanded(pawn);
}

void JackpotFinishPart::Reflect(engine::Reflector<JackpotFinishPart>& r) {
    r.Base<Surface>();
    r.Field("partIndex", &JackpotFinishPart::partIndex);
    r.Field("defaultVisuals", &JackpotFinishPart::defaultVisuals);
    r.Field("activatedVisuals", &JackpotFinishPart::activatedVisuals);
    r.Field("anim", &JackpotFinishPart::anim);
}

SKYSTILT_REGISTER_TYPE(JackpotFinishPart)
