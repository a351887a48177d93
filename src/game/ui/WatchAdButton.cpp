/*
 * Runs a rewarded-ad button through a cycle of loading, ready, playing and loading again. CheckAd
 * starts LoadingSequence, which blocks the button and polls AdAvailable until an ad is ready;
 * WatchAd plays the ad, hands GrantReward to the panel as a callback and calls CheckAd for the
 * next one. loadingCoroutine and checkingForAd track the one running sequence, so every start or
 * stop has to go through CheckAd or OnDisable.
 */
#include "game/ui/WatchAdButton.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/seq/SequenceRunner.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/EventManager.h"
#include "game/flow/Save.h"
#include "game/ui/GameUI.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/RewardedAdPanel.h"

void WatchAdButton::SetShown(engine::RectTransform* holder, bool shown) {
    if (holder != nullptr) holder->GetGameObject().SetActive(shown);
}

void WatchAdButton::Start() {
    // The choice depends on which references are set, not on the running platform: Android wins
    // when both exist, and iOS is shown only without it.
    if (watchAdAndroid) {
        SetShown(watchAdAndroid.Get(), true);
        SetShown(watchAdIOS.Get(), false);
    } else if (watchAdIOS) {
        SetShown(watchAdIOS.Get(), true);
    }
}

void WatchAdButton::OnEnable() {
    if (checkAdOnEnable) CheckAd(true);
}

void WatchAdButton::OnDisable() {
    engine::Button::OnDisable();
    engine::StopSequence(loadingCoroutine);
    loadingCoroutine = {};
    // The stopped sequence can no longer reset this flag itself.
    checkingForAd = false;
}

void WatchAdButton::CheckAd(bool onEnable) {
    // The previous sequence is stopped first, so two of them never switch the holders and
    // animators at once.
    engine::StopSequence(loadingCoroutine);
    checkingForAd = false;
    // An inactive object starts no sequence; with checkAdOnEnable set, the next enable does so.
    if (!GetGameObject().ActiveInHierarchy()) return;
    loadingCoroutine = engine::StartSequence(*this, LoadingSequence(onEnable));
}

void WatchAdButton::SetController(engine::AnimatorController* controller) {
    engine::Animator* animator = GetComponent<engine::Animator>();
    if (animator == nullptr || controller == nullptr) return;
    animator->SetController(controller);
    animator->SetTrigger(IDLE);
}

engine::Sequence WatchAdButton::LoadingSequence(bool onEnable) {
    checkingForAd = true;
    interactable = false;
    SetShown(contentHolder.Get(), false);
    SetShown(loadingHolder.Get(), true);
    SetController(loadingADAnimator.Get());
    // After an ad has been started, waitDelay seconds pass before the first poll; on enable the
    // poll begins at once. The polling runs once per frame and has no time limit.
    if (!onEnable) co_await engine::WaitSeconds{waitDelay};
    while (!AdAvailable()) co_await engine::NextFrame{};
    SetController(loadedADAnimator.Get());
    // Only reached once an ad is available, so until then the button stays blocked behind its
    // loading content.
    interactable = true;
    checkingForAd = false;
    SetShown(contentHolder.Get(), true);
    SetShown(loadingHolder.Get(), false);
    // The sequence drops its own handle as its last step, so a later CheckAd or OnDisable has no
    // finished sequence to stop.
    loadingCoroutine = {};
}

// Asked on every poll and again at the press, since availability can change in between.
bool WatchAdButton::AdAvailable() const { return RewardedAdPanel::IsReady(); }

void WatchAdButton::PlayAdNotReady() {
    engine::Animator* animator = adNotReadyAnimator.Get();
    if (animator == nullptr) return;
    animator->GetGameObject().SetActive(true);
    animator->SetTrigger(POP_TRIGGER);
}

void WatchAdButton::WatchAd() {
    if (GameUI* ui = GameUI::instance.Get()) ui->ClickFeedback();
    RewardedAdPanel* panel = RewardedAdPanel::instance.Get();
    // The reward callback runs later, so it holds a Ref and not `this`. If the button no longer
    // resolves by then, nothing is granted.
    engine::Ref<WatchAdButton> self(this);
    const std::string rewardLine = Localization::LocalizationManager::GetOr("ad_reward", "You got {0} [0;1=gem;gems]!",
                                                                            {std::to_string(rewardGems)});
    // The checks run left to right, so Play is called only with an ad ready and a panel present. A
    // false from Play also ends in the not-ready feedback.
    const bool started = AdAvailable() && panel != nullptr && panel->Play(adKey, rewardLine, [self] {
        if (WatchAdButton* button = self.Get()) button->GrantReward();
    });
    if (!started) {
        PlayAdNotReady();
        return;
    }
    CheckAd(false);
}

void WatchAdButton::GrantReward() {
    // A reward of zero or less skips the save and the event as well.
    if (rewardGems <= 0) return;
    Save::gameData.gemCount += rewardGems;
    Save::gameData.Save();
    engine::Log::Info("Rewarded ad {0}: +{1} gems", adKey, rewardGems);
    // Sent after the count has been changed and saved, so listeners read the new total: 100 gems
    // and a reward of 25 show 125.
    GameEvents::EventManager::refreshGemCountEvent.Invoke();
}

void WatchAdButton::Reflect(engine::Reflector<WatchAdButton>& r) {
    r.Base<engine::Button>();
    r.Field("adKey", &WatchAdButton::adKey);
    r.Field("adNotReadyAnimator", &WatchAdButton::adNotReadyAnimator);
    r.Field("loadingHolder", &WatchAdButton::loadingHolder);
    r.Field("contentHolder", &WatchAdButton::contentHolder);
    r.Field("watchAdIOS", &WatchAdButton::watchAdIOS);
    r.Field("watchAdAndroid", &WatchAdButton::watchAdAndroid);
    r.Field("checkAdOnEnable", &WatchAdButton::checkAdOnEnable);
    r.Field("waitDelay", &WatchAdButton::waitDelay);
    r.Field("loadingADAnimator", &WatchAdButton::loadingADAnimator);
    r.Field("loadedADAnimator", &WatchAdButton::loadedADAnimator);
    r.Field("rewardGems", &WatchAdButton::rewardGems);
    r.Method("CheckAd", &WatchAdButton::CheckAd);
    r.Method("PlayAdNotReady", &WatchAdButton::PlayAdNotReady);
    r.Method("WatchAd", &WatchAdButton::WatchAd);
}

SKYSTILT_REGISTER_TYPE(WatchAdButton)
