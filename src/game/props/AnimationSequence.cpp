/*
 * Plays the steps in list order as a coroutine: it waits out a step's delay, shows and triggers
 * its animator, invokes its end action, then holds while paused. The pause flag is read only after
 * the end action, so a Pause during a delay still lets that step play.
 */
#include "game/props/AnimationSequence.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"

void AnimationSequenceData::Reflect(engine::Reflector<AnimationSequenceData>& r) {
    r.Field("animator", &AnimationSequenceData::animator);
    r.Field("trigger", &AnimationSequenceData::trigger);
    r.Field("endAction", &AnimationSequenceData::endAction);
    r.Field("delay", &AnimationSequenceData::delay);
}

void AnimationSequence::Reflect(engine::Reflector<AnimationSequence>& r) {
    r.Field("turnOffObjectsAtStart", &AnimationSequence::turnOffObjectsAtStart);
    r.Field("sequenceDatas", &AnimationSequence::sequenceDatas);
    r.Field("isPaused", &AnimationSequence::isPaused);
}

engine::Sequence AnimationSequence::StartAnimation(AnimationSequence* self) {
    if (self->turnOffObjectsAtStart)
        for (const AnimationSequenceData& step : self->sequenceDatas)
            if (engine::Animator* animator = step.animator.Get()) animator->GetGameObject().SetActive(false);
    // Indexed, not iterated: an end action may add steps to the list.
    for (std::size_t i = 0; i < self->sequenceDatas.size(); ++i) {
        const float delay = self->sequenceDatas[i].delay;
        if (delay > 0.0f) co_await engine::WaitSeconds{delay};
        // The list may have shrunk during the wait. The reference below is taken after it for the
        // same reason: a reallocation would leave an earlier one dangling.
        if (i >= self->sequenceDatas.size()) break;
        const AnimationSequenceData& step = self->sequenceDatas[i];
        // Without an animator the step still waits and invokes its end action.
        if (engine::Animator* animator = step.animator.Get()) {
            animator->GetGameObject().SetActive(true);
            animator->SetTrigger(step.trigger);
        }
        step.endAction.Invoke();
        while (self->isPaused) co_await engine::NextFrame{};
    }
}
