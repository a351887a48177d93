/*
 * Follows the consent question from the start-up check to the stored answer.
 * GdprManager::AskAtStart shows the hidden popup, a click hides it again, and the answer is read
 * back through Preferences. The popup instance and the manager's flag are reached through static
 * members, so a later launch is imitated within one process by Relaunch.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Preferences.h"
#include "game/flow/FlowTestSupport.h"
#include "game/sdk/GdprManager.h"
#include "game/sdk/TribbonRemoteConfig.h"
#include "game/ui/GdprPopup.h"

namespace {

class GdprPopupTest : public flow_test::FlowFixture {
protected:
    GdprPopup* MakePopup() {
        engine::GameObject* go = engine::GameObject::Create("ConsentCanvas");
        GdprPopup* popup = go->AddComponent<GdprPopup>();
        popup->privacyPolicyUrl = "https://example.com/privacy";
        return popup;
    }
    /// A later launch: the stored answer is read again and the start-up check runs once more.
    static void Relaunch() {
        engine::Preferences::Load();
        // Left set, this flag would make AskAtStart return false whether or not an answer was
        // stored.
        GdprManager::askedThisRun = false;
    }
};

TEST_F(GdprPopupTest, AskedAtStartOnlyWhenEnabledAndNotYetAnswered) {
    GdprPopup* popup = MakePopup();
    EXPECT_EQ(GdprPopup::getInstance(), popup);
    EXPECT_EQ(popup->GetGameObject().GetName(), "[GdprPopup]");
    EXPECT_FALSE(popup->GetGameObject().ActiveSelf()) << "hidden until asked";

    EXPECT_FALSE(GdprManager::AskAtStart()) << "consent is off in the configuration";
    EXPECT_FALSE(popup->GetGameObject().ActiveSelf());

    TribbonRemoteConfig::gameInternalSettings.gdpr_enabled = true;
    EXPECT_TRUE(GdprManager::AskAtStart());
    EXPECT_TRUE(popup->GetGameObject().ActiveSelf());
    // No answer has been given yet, so it is the per-run flag that makes this second call return
    // false.
    EXPECT_FALSE(GdprManager::AskAtStart()) << "once per run";
    EXPECT_FALSE(HasLog(engine::Log::Level::Warning, "consent was not asked"));
}

TEST_F(GdprPopupTest, AcceptAndDeclineAreStoredAndNotAskedAgain) {
    TribbonRemoteConfig::gameInternalSettings.gdpr_enabled = true;
    struct Case {
        bool accept;
        int stored;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        engine::Preferences::DeleteAll();
        // Relaunch loads the stored values again, so the deletion has to be saved before it.
        engine::Preferences::Save();
        Relaunch();
        GdprPopup* popup = GdprPopup::getInstance() ? GdprPopup::getInstance() : MakePopup();
        ASSERT_TRUE(GdprManager::AskAtStart());
        if (c.accept)
            popup->ClickAccept();
        else
            popup->ClickDecline();
        EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
        Relaunch();
        // The fallback of -1 differs from both answers, so a missing key cannot pass for a
        // decline, which is stored as 0.
        EXPECT_EQ(engine::Preferences::GetInt(GdprManager::CONSENT_KEY, -1), c.stored);
        EXPECT_EQ(GdprManager::gdprConsent(), c.accept);
        EXPECT_FALSE(GdprManager::AskAtStart()) << "answered: not asked at the next launch";
    }
}

TEST_F(GdprPopupTest, ThePrivacyLinkOpensOnlyAWebPage) {
    engine::NativeBridge::SetHeadless(true);
    engine::NativeBridge::ClearRecordedDialogs();
    GdprPopup* popup = MakePopup();
    popup->ClickPrivacyPolicy();
    // The second click must add no page: the expected list holds just the one opened by the first
    // click.
    popup->privacyPolicyUrl = "file:///etc/passwd";
    popup->ClickPrivacyPolicy();
    EXPECT_EQ(engine::NativeBridge::RecordedWebPages(), std::vector<std::string>{"https://example.com/privacy"});
    EXPECT_TRUE(HasLog(engine::Log::Level::Error, "refusing to open a page that is not an http(s) URL"));
    engine::NativeBridge::SetHeadless(false);
}

}  // namespace
