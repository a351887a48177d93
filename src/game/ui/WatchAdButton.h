#pragma once
// A button for a rewarded ad: shows its loading content until an ad is available, then becomes pressable.
// Pressing it plays the ad and, when the ad completes, grants `rewardGems` gems.
#include <string>

#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"
#include "engine/ui/Button.h"

namespace engine {
class Animator;
class AnimatorController;
class RectTransform;
}  // namespace engine

class WatchAdButton : public engine::Button {
    SKYSTILT_OBJECT(WatchAdButton)
public:
    static constexpr const char* IDLE = "Idle";
    static constexpr const char* POP_TRIGGER = "Pop";

    /// Placement of the ad, passed to the ad service.
    std::string adKey;
    engine::Ref<engine::Animator> adNotReadyAnimator;
    engine::Ref<engine::RectTransform> loadingHolder;
    engine::Ref<engine::RectTransform> contentHolder;
    engine::Ref<engine::RectTransform> watchAdIOS;
    engine::Ref<engine::RectTransform> watchAdAndroid;
    bool checkAdOnEnable = true;
    float waitDelay = 1.0f;
    engine::Ref<engine::AnimatorController> loadingADAnimator;
    engine::Ref<engine::AnimatorController> loadedADAnimator;
    /// Gems granted when an ad completes.
    int rewardGems = 25;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void CheckAd(bool onEnable);
    void PlayAdNotReady();
    /// An ad can be shown now (the stand-in ad panel is loaded and idle).
    bool AdAvailable() const;
    bool CheckingForAd() const { return checkingForAd; }
    /// Bound to the button: plays the ad when one is available, else the not-ready feedback.
    void WatchAd();

    static void Reflect(engine::Reflector<WatchAdButton>& r);

private:
    engine::Sequence LoadingSequence(bool onEnable);
    void GrantReward();
    void SetController(engine::AnimatorController* controller);
    static void SetShown(engine::RectTransform* holder, bool shown);

    engine::SequenceHandle loadingCoroutine;
    bool checkingForAd = false;
};
