#pragma once
// The gem counter: an inline coin sprite and a compact number (1.5K). Refreshes and pops when the gem count
// refresh event is raised, and can hide itself a while after it was last shown (game time).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"
#include "game/ui/CounterType.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

class CurrencyCounter : public engine::Component {
    SKYSTILT_OBJECT(CurrencyCounter)
public:
    static constexpr const char* VISIBLE_PARAMETER = "Visible";
    static constexpr const char* SHOW_TRIGGER = "Show";
    static constexpr const char* HIDE_TRIGGER = "Hide";
    static constexpr const char* POP_TRIGGER = "Pop";
    /// The text sprite drawn in front of the number.
    static constexpr const char* COIN_PREFIX = "<sprite=\"Coin\" index=0> ";

    CounterType type = CounterType::Level;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Text> text;
    bool visibleOnAwake = true;
    bool animateOnAwake = false;
    /// Seconds after the last show; 0 or less never hides.
    float autoHideAfter = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Refresh();
    void Show() { Show(true); }
    void Show(bool animate);
    void Hide() { Hide(true); }
    void Hide(bool animate);
    void Pop();

    /// The count the counter type selects.
    static int Count(CounterType counterType);
    /// The counter's text for a count.
    static std::string Format(int count);

    bool IsVisible() const { return visible; }
    double AutoHideTime() const { return autoHideTime; }

    static void Reflect(engine::Reflector<CurrencyCounter>& r);

private:
    engine::Sequence AutoHideSequence();

    bool visible = false;
    double autoHideTime = 0.0;
    engine::SequenceHandle autoHide;
    int listenerId = 0;
};
