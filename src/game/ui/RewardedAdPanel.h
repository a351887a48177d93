#pragma once
// Stands in for a rewarded-ad service on the desktop: a full-screen panel that "plays" an ad for a few seconds of
// real time with a countdown, then grants the reward. The reward is granted only when the countdown completes;
// a panel destroyed mid-ad (the scene reloads) grants nothing. After an ad the next one "loads" for a moment.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"

namespace engine {
class Text;
}

class RewardedAdPanel : public engine::Component {
    SKYSTILT_OBJECT(RewardedAdPanel)
public:
    static inline engine::Ref<RewardedAdPanel> instance;

    engine::Ref<engine::Text> countdownText;
    /// Shows the reward once the ad completed (optional).
    engine::Ref<engine::Text> rewardText;
    /// Seconds the stand-in ad lasts.
    float adDuration = 3.0f;
    /// Seconds until an ad is available, at start and after each ad.
    float loadTime = 1.0f;
    /// Seconds the reward line stays up before the panel closes.
    float rewardShowTime = 1.2f;

    void Awake() override;
    void OnDestroy() override;

    /// An ad can be played now.
    static bool IsReady();
    /// Plays an ad; `onRewarded` runs when it completes. False (nothing happens) when no ad is ready.
    bool Play(const std::string& placement, const std::string& rewardLine, std::function<void()> onRewarded);
    bool IsPlaying() const { return playing; }

    static void Reflect(engine::Reflector<RewardedAdPanel>& r);

private:
    engine::Sequence PlaySequence();

    std::function<void()> reward;
    std::string rewardMessage;
    bool playing = false;
    double readyAt = 0.0;
};
