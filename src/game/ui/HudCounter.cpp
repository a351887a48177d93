/*
 * Runs the visibility of a counter: showing and hiding set an animator flag, fire a trigger only
 * on a real change, and keep a plain flag for queries. Each show also moves the auto-hide
 * deadline, which a single waiting sequence reads every frame. The refresh event is followed only
 * between enable and disable.
 */
#include "game/ui/HudCounter.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/seq/SequenceRunner.h"

void HudCounter::Awake() {
    // Draws the count first, so the counter does not appear with old content.
    Refresh();
    if (visibleOnAwake)
        Show(animateOnAwake);
    else
        Hide(animateOnAwake);
}

void HudCounter::OnEnable() {
    // The listener holds a reference instead of a raw pointer, so an event raised after the
    // counter is gone does nothing.
    engine::Ref<HudCounter> self(this);
    listenerId = RefreshEvent().AddListener([self] {
        if (HudCounter* counter = self.Get()) counter->OnRefreshEvent();
    });
}

void HudCounter::OnDisable() {
    // An id of 0 means no listener is registered.
    if (listenerId != 0) RefreshEvent().RemoveListener(listenerId);
    listenerId = 0;
    autoHide = {};
}

void HudCounter::Show(bool animate) {
    if (autoHideAfter > 0.0f) {
        // With autoHideAfter 3, a show at time 10 sets the deadline to 13, and another at 12 moves
        // it to 15. The running sequence picks up the new value, so no second one is started.
        autoHideTime = engine::Time::time + autoHideAfter;
        if (!engine::IsSequenceRunning(autoHide) && GetGameObject().ActiveInHierarchy())
            autoHide = engine::StartSequence(*this, AutoHideSequence());
    }
    engine::Animator* animator = anim.Get();
    // Must read the flag before the next line sets it; otherwise the trigger would never fire.
    if (animate && animator != nullptr && !animator->GetBool(VISIBLE_PARAMETER)) animator->SetTrigger(SHOW_TRIGGER);
    if (animator != nullptr) animator->SetBool(VISIBLE_PARAMETER, true);
    visible = true;
}

// Leaves a running auto-hide wait alone; when that ends it hides again, which fires no trigger
// because the flag is already false.
void HudCounter::Hide(bool animate) {
    engine::Animator* animator = anim.Get();
    if (animate && animator != nullptr && animator->GetBool(VISIBLE_PARAMETER)) animator->SetTrigger(HIDE_TRIGGER);
    if (animator != nullptr) animator->SetBool(VISIBLE_PARAMETER, false);
    visible = false;
}

void HudCounter::Pop() {
    if (engine::Animator* animator = anim.Get()) animator->SetTrigger(POP_TRIGGER);
}

engine::Sequence HudCounter::AutoHideSequence() {
    while (engine::Time::time < autoHideTime) co_await engine::NextFrame{};
    // Clears the handle at the end of the wait, so the next Show starts a new one.
    autoHide = {};
    Hide(true);
}

void HudCounter::Reflect(engine::Reflector<HudCounter>& r) {
    r.Base<engine::Component>();
    r.Field("counterType", &HudCounter::type);
    r.Field("anim", &HudCounter::anim);
    r.Field("visibleOnAwake", &HudCounter::visibleOnAwake);
    r.Field("animateOnAwake", &HudCounter::animateOnAwake);
    r.Field("autoHideAfter", &HudCounter::autoHideAfter);
    r.Method("Refresh", &HudCounter::Refresh);
    r.Method("Show", static_cast<void (HudCounter::*)()>(&HudCounter::Show));
    r.Method("Hide", static_cast<void (HudCounter::*)()>(&HudCounter::Hide));
    r.Method("Pop", &HudCounter::Pop);
}

SKYSTILT_REGISTER_TYPE(HudCounter)
