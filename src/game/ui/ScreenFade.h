#pragma once
// The full-screen cover that fades into a freshly spawned level and out of it before the game scene
// reloads. Fades run on real time, so they play while the game is paused.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"

namespace engine {
class CanvasGroup;
}

class ScreenFade : public engine::Component {
    SKYSTILT_OBJECT(ScreenFade)
public:
    static inline engine::Ref<ScreenFade> instance;

    engine::Ref<engine::CanvasGroup> canvasGroup;
    /// Seconds for the cover to go away.
    float fadeInDuration = 0.5f;
    /// Seconds for the cover to come up.
    float fadeOutDuration = 0.35f;

    void Awake() override;

    /// Stops the running fade, sets the cover's alpha and makes it block input exactly when alpha > 0.
    void SetFade(float alpha);
    void SetFadeToVisible() { SetFade(1.0f); }
    void SetFadeToInvisible() { SetFade(0.0f); }
    /// Stops the running fade and starts FadeIntoGameSequence (the cover goes away).
    void FadeIntoGame();
    /// Stops the running fade and starts FadeOutOfGameSequence (the cover comes up).
    void FadeOutOfGame();
    engine::Sequence FadeIntoGameSequence();
    engine::Sequence FadeOutOfGameSequence();

    /// A fade is running, or the cover has been up since creation.
    bool IsFading() const { return fading; }
    /// The cover's alpha (1 without a cover).
    float Alpha() const;

    static void Reflect(engine::Reflector<ScreenFade>& r);

private:
    void StopFade();
    void SetAlpha(float alpha);
    void SetBlocking(bool blocking);

    bool fading = false;
    engine::SequenceHandle fadeCoroutine;
};
