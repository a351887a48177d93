#include "SdkFixture.h"
#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"
#include "game/flow/Save.h"
#include "game/sdk/GdprManager.h"

namespace {

using engine::Log;
using engine::Preferences;

class GdprManagerTest : public sdk::test::SdkFixture {
protected:
};

TEST_F(GdprManagerTest, ConsentIsStoredAndSurvivesARestart) {
    EXPECT_FALSE(GdprManager::gdprConsent());
    GdprManager::SaveGDPRConsent(true);
    EXPECT_TRUE(GdprManager::gdprConsent());
    EXPECT_FALSE(Preferences::IsDirty());  // written at once
    Preferences::Load();                   // as a new launch reads it
    EXPECT_TRUE(GdprManager::gdprConsent());
    EXPECT_EQ(Preferences::GetInt("GDPRConsent"), 1);

    GdprManager::SaveGDPRConsent(false);
    Preferences::Load();
    EXPECT_FALSE(GdprManager::gdprConsent());
    EXPECT_EQ(Preferences::GetInt("GDPRConsent", -5), 0);
}

TEST_F(GdprManagerTest, OnlyTheInteger1MeansConsent) {
    Preferences::SetInt("GDPRConsent", 2);
    EXPECT_FALSE(GdprManager::gdprConsent());
    Preferences::SetString("GDPRConsent", "1");
    EXPECT_FALSE(GdprManager::gdprConsent());
    Preferences::SetInt("GDPRConsent", 1);
    EXPECT_TRUE(GdprManager::gdprConsent());
}

TEST_F(GdprManagerTest, SettingsResetClearsConsent) {
    GdprManager::SaveGDPRConsent(true);
    Save::settingsData.Reset();
    EXPECT_FALSE(GdprManager::gdprConsent());
    Preferences::Load();
    EXPECT_FALSE(GdprManager::gdprConsent());
    EXPECT_FALSE(Preferences::HasKey("GDPRConsent"));
}

TEST_F(GdprManagerTest, InitShowsTheConsentPopupWhoseAcceptStoresConsent) {
    GdprManager::init();
    EXPECT_TRUE(HasLog(Log::Level::Warning, "Consent popup is not available"));

    int shown = 0;
    GdprManager::showConsentPopup = [&shown] {
        ++shown;
        GdprManager::SaveGDPRConsent(true);  // the popup's accept button
    };
    GdprManager::init();
    GdprManager::Initialization();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(GdprManager::gdprConsent());
}

}  // namespace
