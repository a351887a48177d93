#pragma once
// Base of the gem and key counters: the counter type, the show/hide/pop animator parameters, and the auto-hide
// a while after the last show (game time, so it waits while the game is paused). Subclasses draw the count and
// choose which refresh event they follow.
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"
#include "game/ui/CounterType.h"

namespace engine {
class Animator;
}

class HudCounter : public engine::Component {
    SKYSTILT_OBJECT(HudCounter)
public:
    static constexpr const char* VISIBLE_PARAMETER = "Visible";
    static constexpr const char* SHOW_TRIGGER = "Show";
    static constexpr const char* HIDE_TRIGGER = "Hide";
    static constexpr const char* POP_TRIGGER = "Pop";

    CounterType type = CounterType::Level;
    engine::Ref<engine::Animator> anim;
    bool visibleOnAwake = true;
    bool animateOnAwake = false;
    /// Seconds after the last show; 0 or less never hides.
    float autoHideAfter = 0.0f;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    virtual void Refresh() = 0;
    void Show() { Show(true); }
    void Show(bool animate);
    void Hide() { Hide(true); }
    void Hide(bool animate);
    void Pop();

    bool IsVisible() const { return visible; }
    double AutoHideTime() const { return autoHideTime; }

    static void Reflect(engine::Reflector<HudCounter>& r);

protected:
    /// The shared event this counter follows while enabled.
    virtual engine::CallbackList& RefreshEvent() = 0;
    /// What the counter does when that event is raised.
    virtual void OnRefreshEvent() = 0;

private:
    engine::Sequence AutoHideSequence();

    bool visible = false;
    double autoHideTime = 0.0;
    engine::SequenceHandle autoHide;
    int listenerId = 0;
};
