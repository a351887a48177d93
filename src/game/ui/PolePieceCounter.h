#pragma once
// The floating "+N" label of a burst of pole-piece pickups. Each pickup refreshes the number and replays the
// appear pop; 0.75 s after the last one the label fades up and away, then deactivates (it is not destroyed).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"

namespace engine {
class Animator;
class CanvasGroup;
class Text;
}  // namespace engine

class PolePieceCounter : public engine::Component {
    SKYSTILT_OBJECT(PolePieceCounter)
public:
    static constexpr float HIDE_AFTER = 0.75f;
    /// Length of the disappear animation.
    static constexpr float HIDE_DURATION = 0.667f;
    /// Length of the appear pop and how much larger the label starts.
    static constexpr float POP_DURATION = 0.15f;
    static constexpr float POP_SCALE = 0.4f;
    /// Canvas units the label rises while it disappears.
    static constexpr float HIDE_RISE = 90.0f;
    static constexpr const char* SHOW_TRIGGER = "Show";
    static constexpr const char* HIDE_TRIGGER = "Hide";

    engine::Ref<engine::Animator> counterAnimator;
    engine::Ref<engine::Text> counter;
    /// A shadow copy of the number (optional).
    engine::Ref<engine::Text> counterShadow;
    /// Fades the label out while it disappears (optional).
    engine::Ref<engine::CanvasGroup> canvasGroup;

    void OnEnable() override;
    void Update() override;

    /// Shows the burst count ("+N"), or the pole's piece count when the configuration asks for it.
    void SetupAndActivate(int pieceCount);
    bool IsHiding() const { return hiding; }

    static void Reflect(engine::Reflector<PolePieceCounter>& r);

private:
    engine::Sequence HideSequence();
    void RestartAppear();

    engine::SequenceHandle hideCoroutine;
    float appearTime = 0.0f;
    float hideTime = 0.0f;
    bool hiding = false;
};
