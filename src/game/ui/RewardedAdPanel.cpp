#include "game/ui/RewardedAdPanel.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/seq/SequenceRunner.h"
#include "engine/ui/Text.h"
#include "game/ui/LocalizationManager.h"

void RewardedAdPanel::Awake() {
    instance = this;
    // Readiness is a timestamp compared on demand, so it needs no update and works while the panel
    // is inactive.
    readyAt = engine::Time::unscaledTime + loadTime;
    GetGameObject().SetActive(false);
}

void RewardedAdPanel::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

bool RewardedAdPanel::IsReady() {
    const RewardedAdPanel* panel = instance.Get();
    return panel != nullptr && !panel->playing && engine::Time::unscaledTime >= panel->readyAt;
}

bool RewardedAdPanel::Play(const std::string& placement, const std::string& rewardLine,
                           std::function<void()> onRewarded) {
    // IsReady looks at the registered panel, so the second test turns away a call on any other
    // panel.
    if (!IsReady() || instance.Get() != this) return false;
    engine::Log::Info("Rewarded ad {0}: playing the stand-in ad", placement.empty() ? "(no placement)" : placement);
    reward = std::move(onRewarded);
    rewardMessage = rewardLine;
    playing = true;
    GetGameObject().SetActive(true);
    engine::StartSequence(*this, PlaySequence());
    return true;
}

engine::Sequence RewardedAdPanel::PlaySequence() {
    if (engine::Text* line = rewardText.Get()) line->GetGameObject().SetActive(false);
    if (engine::Text* line = countdownText.Get()) line->GetGameObject().SetActive(true);
    // Rounding up shows 3 for 2.4 s left and 1 for 0.2 s left, so 0 never appears. A duration of
    // zero or less skips the loop and grants the reward at once.
    for (float left = adDuration; left > 0.0f; left -= engine::Time::unscaledDeltaTime) {
        if (engine::Text* line = countdownText.Get())
            line->SetText(
                Localization::LocalizationManager::GetOr("ad_countdown", "Reward in {0} [0;1=second;seconds]",
                                                         {std::to_string(static_cast<int>(std::ceil(left)))}));
        co_await engine::NextFrame{};
    }
    // The member is emptied before the call, so the callback is held only by this local and runs
    // once. playing is still true meanwhile, so a Play made from inside the callback returns
    // false.
    std::function<void()> granted = std::move(reward);
    reward = nullptr;
    if (granted) granted();
    if (engine::Text* line = countdownText.Get()) line->GetGameObject().SetActive(false);
    if (engine::Text* line = rewardText.Get()) {
        line->SetText(rewardMessage);
        line->GetGameObject().SetActive(true);
    }
    co_await engine::WaitRealSeconds{rewardShowTime};
    playing = false;
    // Loading starts only after the panel closes: with the default times the next ad is ready
    // about 5.2 s after Play (3.0 + 1.2 + 1.0).
    readyAt = engine::Time::unscaledTime + loadTime;
    GetGameObject().SetActive(false);
}

void RewardedAdPanel::Reflect(engine::Reflector<RewardedAdPanel>& r) {
    r.Base<engine::Component>();
    r.Field("countdownText", &RewardedAdPanel::countdownText);
    r.Field("rewardText", &RewardedAdPanel::rewardText);
    r.Field("adDuration", &RewardedAdPanel::adDuration);
    r.Field("loadTime", &RewardedAdPanel::loadTime);
    r.Field("rewardShowTime", &RewardedAdPanel::rewardShowTime);
}

SKYSTILT_REGISTER_TYPE(RewardedAdPanel)
