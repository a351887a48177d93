#include "game/ui/CurrencyCounter.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/seq/SequenceRunner.h"
#include "engine/ui/Text.h"
#include "game/flow/EventManager.h"
#include "game/flow/Save.h"
#include "game/levels/LevelManager.h"
#include "game/util/MathExt.h"

namespace {

int RunGems() {
    const LevelManager* level = LevelManager::instance.Get();
    return level ? level->gemsCollected : 0;
}

}  // namespace

void CurrencyCounter::Awake() {
    Refresh();
    if (visibleOnAwake)
        Show(animateOnAwake);
    else
        Hide(animateOnAwake);
}

void CurrencyCounter::OnEnable() {
    engine::Ref<CurrencyCounter> self(this);
    listenerId = GameEvents::EventManager::refreshGemCountEvent.AddListener([self] {
        if (CurrencyCounter* counter = self.Get()) {
            counter->Pop();
            counter->Refresh();
        }
    });
}

void CurrencyCounter::OnDisable() {
    if (listenerId != 0) GameEvents::EventManager::refreshGemCountEvent.RemoveListener(listenerId);
    listenerId = 0;
    autoHide = {};
}

int CurrencyCounter::Count(CounterType counterType) {
    switch (counterType) {
        case CounterType::Level:
            return RunGems();
        case CounterType::Global:
            return Save::gameData.gemCount;
        case CounterType::GlobalAndLevel:
            return Save::gameData.gemCount + RunGems();
    }
    return 0;
}

std::string CurrencyCounter::Format(int count) {
    return COIN_PREFIX + MathExt::GetNumberWithSuffix(static_cast<double>(static_cast<float>(count)), 1, false, -1,
                                                      false, MathExt::RoundingType::Default);
}

void CurrencyCounter::Refresh() {
    if (engine::Text* label = text.Get()) label->SetText(Format(Count(type)));
}

void CurrencyCounter::Show(bool animate) {
    if (autoHideAfter > 0.0f) {
        autoHideTime = engine::Time::time + autoHideAfter;
        if (!engine::IsSequenceRunning(autoHide) && GetGameObject().ActiveInHierarchy())
            autoHide = engine::StartSequence(*this, AutoHideSequence());
    }
    engine::Animator* animator = anim.Get();
    if (animate && animator != nullptr && !animator->GetBool(VISIBLE_PARAMETER)) animator->SetTrigger(SHOW_TRIGGER);
    if (animator != nullptr) animator->SetBool(VISIBLE_PARAMETER, true);
    visible = true;
}

void CurrencyCounter::Hide(bool animate) {
    engine::Animator* animator = anim.Get();
    if (animate && animator != nullptr && animator->GetBool(VISIBLE_PARAMETER)) animator->SetTrigger(HIDE_TRIGGER);
    if (animator != nullptr) animator->SetBool(VISIBLE_PARAMETER, false);
    visible = false;
}

void CurrencyCounter::Pop() {
    if (engine::Animator* animator = anim.Get()) animator->SetTrigger(POP_TRIGGER);
}

engine::Sequence CurrencyCounter::AutoHideSequence() {
    while (engine::Time::time < autoHideTime) co_await engine::NextFrame{};
    autoHide = {};
    Hide(true);
}

void CurrencyCounter::Reflect(engine::Reflector<CurrencyCounter>& r) {
    r.Base<engine::Component>();
    r.Field("counterType", &CurrencyCounter::type);
    r.Field("anim", &CurrencyCounter::anim);
    r.Field("text", &CurrencyCounter::text);
    r.Field("visibleOnAwake", &CurrencyCounter::visibleOnAwake);
    r.Field("animateOnAwake", &CurrencyCounter::animateOnAwake);
    r.Field("autoHideAfter", &CurrencyCounter::autoHideAfter);
    r.Method("Refresh", &CurrencyCounter::Refresh);
    r.Method("Show", static_cast<void (CurrencyCounter::*)()>(&CurrencyCounter::Show));
    r.Method("Hide", static_cast<void (CurrencyCounter::*)()>(&CurrencyCounter::Hide));
    r.Method("Pop", &CurrencyCounter::Pop);
}

SKYSTILT_REGISTER_TYPE(CurrencyCounter)
