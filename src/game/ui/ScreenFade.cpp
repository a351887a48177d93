/*
 * Drives the alpha and input blocking of a full-screen cover, either at once through SetFade or
 * over time through two sequences. FadeIntoGame and FadeOutOfGame first stop the fade held in
 * fadeCoroutine, so two fades started that way never compete for the alpha. Each sequence steps t
 * from 0 past 1 in unscaled time, maps it through a smoothing curve and then sets the exact end
 * value. The fading flag goes up at the start of a sequence and down at its end.
 */
#include "game/ui/ScreenFade.h"

#include "engine/core/Time.h"
#include "engine/seq/SequenceRunner.h"
#include "engine/ui/CanvasGroup.h"
#include "game/util/Curves.h"

void ScreenFade::Awake() {
    instance = this;
    SetFade(1.0f);
    // Set by hand because SetFade leaves the flag alone; IsFading thus reports true from creation
    // until a fade has finished.
    fading = true;
}

void ScreenFade::SetFade(float alpha) {
    StopFade();
    SetAlpha(alpha);
    SetBlocking(alpha > 0.0f);
}

void ScreenFade::FadeIntoGame() {
    StopFade();
    fadeCoroutine = engine::StartSequence(*this, FadeIntoGameSequence());
}

void ScreenFade::FadeOutOfGame() {
    StopFade();
    fadeCoroutine = engine::StartSequence(*this, FadeOutOfGameSequence());
}

engine::Sequence ScreenFade::FadeIntoGameSequence() {
    // The sequence may run on another owner (the restart waits on it directly): check this object is alive
    // after every wait.
    engine::Ref<ScreenFade> self(this);
    fading = true;
    SetAlpha(1.0f);
    float t = 0.0f;
    while (t <= 1.0f) {
        SetAlpha(Kelvaro::Math::Curves::smooth.Evaluate(1.0f - t));
        // Adds the frame's share of the duration: a 0.1 s frame in a 0.5 s fade adds 0.2. A
        // duration of zero or less adds 2, which ends the loop after one frame and avoids the
        // division.
        t += fadeInDuration > 0.0f ? engine::Time::unscaledDeltaTime / fadeInDuration : 2.0f;
        co_await engine::NextFrame{};
        if (!self) co_return;
    }
    // The last step usually jumps past 1 before it is drawn, so the end value is set here. Input
    // is released only now, when the cover is gone.
    SetAlpha(0.0f);
    SetBlocking(false);
    fading = false;
}

engine::Sequence ScreenFade::FadeOutOfGameSequence() {
    engine::Ref<ScreenFade> self(this);
    fading = true;
    SetAlpha(0.0f);
    // Blocks input while the cover is still transparent, so the screen below takes no taps during
    // the fade.
    SetBlocking(true);
    float t = 0.0f;
    while (t <= 1.0f) {
        SetAlpha(Kelvaro::Math::Curves::smooth.Evaluate(t));
        t += fadeOutDuration > 0.0f ? engine::Time::unscaledDeltaTime / fadeOutDuration : 2.0f;
        co_await engine::NextFrame{};
        if (!self) co_return;
    }
    SetAlpha(1.0f);
    fading = false;
}

float ScreenFade::Alpha() const {
    const engine::CanvasGroup* group = canvasGroup.Get();
    return group ? group->alpha : 1.0f;
}

// Reaches only a fade started through FadeIntoGame or FadeOutOfGame; a sequence that another owner
// awaits directly has no handle here.
void ScreenFade::StopFade() {
    if (fadeCoroutine) engine::StopSequence(fadeCoroutine);
    fadeCoroutine = {};
}

void ScreenFade::SetAlpha(float alpha) {
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = alpha;
}

void ScreenFade::SetBlocking(bool blocking) {
    if (engine::CanvasGroup* group = canvasGroup.Get()) group->blocksRaycasts = blocking;
}

void ScreenFade::Reflect(engine::Reflector<ScreenFade>& r) {
    r.Base<engine::Component>();
    r.Field("canvasGroup", &ScreenFade::canvasGroup);
    r.Field("fadeInDuration", &ScreenFade::fadeInDuration);
    r.Field("fadeOutDuration", &ScreenFade::fadeOutDuration);
    r.Method("SetFade", &ScreenFade::SetFade);
    r.Method("SetFadeToVisible", &ScreenFade::SetFadeToVisible);
    r.Method("SetFadeToInvisible", &ScreenFade::SetFadeToInvisible);
    r.Method("FadeIntoGame", &ScreenFade::FadeIntoGame);
    r.Method("FadeOutOfGame", &ScreenFade::FadeOutOfGame);
}

SKYSTILT_REGISTER_TYPE(ScreenFade)
