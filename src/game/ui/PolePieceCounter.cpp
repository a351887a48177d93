/*
 * Animates one number label through a pop, a wait and a fade, and switches its object off at the
 * end. SetupAndActivate writes the text, starts the pop and restarts the HideSequence timer, so
 * repeated calls keep the label up. HideSequence decides when the fade begins by setting hiding,
 * while Update turns the two clocks appearTime and hideTime into scale, position and alpha. The
 * animator triggers run alongside this and are skipped when no animator is assigned.
 */
#include "game/ui/PolePieceCounter.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/seq/SequenceRunner.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/pawn/Player.h"
#include "game/pawn/Pole.h"
#include "game/sdk/Tribbon.h"

namespace {

// Falls back to 0 when there is no player or the player holds no pole.
int PolePieces() {
    const Player* player = Player::instance.Get();
    const Pole* pole = player ? player->acrobatics.GetPole() : nullptr;
    return pole ? pole->PolePieceCount() : 0;
}

}  // namespace

void PolePieceCounter::OnEnable() { RestartAppear(); }

void PolePieceCounter::RestartAppear() {
    appearTime = 0.0f;
    hideTime = 0.0f;
    hiding = false;
    // Applies the reset clocks at once, so a label that was half faded does not show its old alpha
    // and offset until the next update.
    Update();
}

void PolePieceCounter::Update() {
    appearTime += engine::Time::deltaTime;
    if (hiding) hideTime += engine::Time::deltaTime;
    const float pop = 1.0f - std::clamp(appearTime / POP_DURATION, 0.0f, 1.0f);
    const float fade = std::clamp(hideTime / HIDE_DURATION, 0.0f, 1.0f);
    // Squaring makes the label shrink fast at first and settle gently: scale 1.4 at 0 s, 1.1 at
    // 0.075 s (pop 0.5, so 1 + 0.4 * 0.25), and 1.0 from 0.15 s on.
    const float scale = 1.0f + POP_SCALE * pop * pop;
    GetTransform().SetLocalScale({scale, scale, 1.0f});
    if (auto* rect = GetComponent<engine::RectTransform>()) rect->anchoredPosition = {0.0f, HIDE_RISE * fade};
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = 1.0f - fade;
}

void PolePieceCounter::SetupAndActivate(int pieceCount) {
    const bool burstCount = Tribbon::remoteConfig.polePieceCounterType == 1;
    const std::string number = burstCount ? fmt::format("+{0}", pieceCount) : fmt::format("{0}", PolePieces());
    if (engine::Text* label = counter.Get()) label->SetText(number);
    if (engine::Text* shadow = counterShadow.Get()) shadow->SetText(number);
    // An object that is already active gets no OnEnable, so the pop is restarted by hand; in the
    // other branch activation runs OnEnable, which does it.
    if (GetGameObject().ActiveSelf()) {
        if (engine::Animator* animator = counterAnimator.Get()) animator->SetTrigger(SHOW_TRIGGER);
        RestartAppear();
    } else {
        GetGameObject().SetActive(true);
    }
    engine::StopSequence(hideCoroutine);
    hideCoroutine = engine::StartSequence(*this, HideSequence());
}

engine::Sequence PolePieceCounter::HideSequence() {
    co_await engine::WaitSeconds{HIDE_AFTER};
    if (engine::Animator* animator = counterAnimator.Get()) animator->SetTrigger(HIDE_TRIGGER);
    // From here Update advances hideTime; the wait below lasts as long as that fade, so the object
    // goes inactive once it is fully transparent.
    hiding = true;
    co_await engine::WaitSeconds{HIDE_DURATION};
    hideCoroutine = {};
    GetGameObject().SetActive(false);
}

void PolePieceCounter::Reflect(engine::Reflector<PolePieceCounter>& r) {
    r.Base<engine::Component>();
    r.Field("counterAnimator", &PolePieceCounter::counterAnimator);
    r.Field("counter", &PolePieceCounter::counter);
    r.Field("counterShadow", &PolePieceCounter::counterShadow);
    r.Field("canvasGroup", &PolePieceCounter::canvasGroup);
    r.Method("SetupAndActivate", &PolePieceCounter::SetupAndActivate);
}

SKYSTILT_REGISTER_TYPE(PolePieceCounter)
