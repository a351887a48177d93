/*
 * Fades a screen in and out and keeps its open state. Open and Close ignore repeated calls, stop a
 * running fade and start one towards alpha 1 or 0. The fade runs as a sequence on GameUI; if that
 * is missing or inactive, the end state is set at once. With playToggleSequence off, neither alpha
 * nor the active state is changed here.
 */
#include "game/ui/GameScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/seq/SequenceRunner.h"
#include "engine/ui/CanvasGroup.h"
#include "game/audio/MusicSystem.h"
#include "game/ui/GameUI.h"
#include "game/util/Curves.h"

void GameScreen::Open() {
    if (open) return;
    open = true;
    StopToggle();
    if (playToggleSequence) StartToggle(1.0f);
    if (MusicSystem* music = MusicSystem::instance.Get()) {
        music->GameScreenAudio(type);
        music->DynamicFilterFade();
    }
    audio.Open();
}

void GameScreen::Close() {
    if (!open) return;
    open = false;
    StopToggle();
    if (playToggleSequence) StartToggle(0.0f);
}

// A stopped sequence never reaches its own cleanup, so the handle and flag are cleared here.
// Without the stop, two fades would write the same alpha.
void GameScreen::StopToggle() {
    if (toggleCoroutine) engine::StopSequence(toggleCoroutine);
    toggleCoroutine = {};
    toggling = false;
}

void GameScreen::StartToggle(float target) {
    GameUI* ui = GameUI::instance.Get();
    if (ui == nullptr || !ui->GetGameObject().ActiveInHierarchy()) {
        // Without a running screen manager the screen jumps to its end state.
        if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = target;
        GetGameObject().SetActive(target > 0.0f);
        return;
    }
    toggleCoroutine = engine::StartSequence(*ui, ToggleSequence(engine::Ref<GameScreen>(this), target));
}

engine::Sequence GameScreen::ToggleSequence(engine::Ref<GameScreen> screen, float target) {
    GameScreen* s = screen.Get();
    if (s == nullptr) co_return;
    float t = 0.0f;
    engine::CanvasGroup* group = s->canvasGroup.Get();
    // Read before the object is activated: a hidden screen starts from 0 whatever alpha it kept,
    // while a fade reversed at 0.6 continues from 0.6.
    const float startAlpha = s->GetGameObject().ActiveSelf() && group ? group->alpha : 0.0f;
    s->GetGameObject().SetActive(true);
    if (group) group->alpha = startAlpha;
    s->toggling = true;
    while (t < 1.0f) {
        // A frame of 0.05 s with a duration of 0.2 adds 0.25. A duration of 0 finishes in one step
        // and avoids the division.
        t += s->toggleDurration > 0.0f ? engine::Time::unscaledDeltaTime / s->toggleDurration : 1.0f;
        // Fetched again each frame, since the group may vanish between frames.
        if ((group = s->canvasGroup.Get()) != nullptr) {
            const float k = engine::Mathf::Clamp(Kelvaro::Math::Curves::easeOut.Evaluate(t), 0.0f, 1.0f);
            group->alpha = engine::Mathf::Lerp(startAlpha, target, k);
        }
        co_await engine::NextFrame{};
        // The screen may have been destroyed during the wait, so s must be renewed before its next
        // use.
        if ((s = screen.Get()) == nullptr) co_return;
    }
    s->toggling = false;
    s->toggleCoroutine = {};
    // Deactivation waits for the end, so the screen stays visible while it fades out.
    if (target == 0.0f) s->GetGameObject().SetActive(false);
}

void GameScreen::Reflect(engine::Reflector<GameScreen>& r) {
    r.Base<engine::Component>();
    // "type" names the component's class in documents, so the screen type is stored as "screenType".
    r.Field("screenType", &GameScreen::type);
    r.Field("canvasGroup", &GameScreen::canvasGroup);
    r.Field("toggleDurration", &GameScreen::toggleDurration);
    r.Field("playToggleSequence", &GameScreen::playToggleSequence);
    r.Field("paralaxElements", &GameScreen::paralaxElements);
    r.Field("audio", &GameScreen::audio);
    r.Method("Open", &GameScreen::Open);
    r.Method("Close", &GameScreen::Close);
}

SKYSTILT_REGISTER_TYPE(GameScreen)
