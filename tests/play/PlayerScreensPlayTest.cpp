// Headless boots of the real game scene: the menu's environment strip on a fresh and on a later save, the HUD's
// counters, and the consent popup asked at start only when the configuration enables consent.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PackagedGameFixture.h"
#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Text.h"
#include "game/flow/FlowTestSupport.h"
#include "game/flow/GameBoot.h"
#include "game/levels/Progression.h"
#include "game/sdk/TribbonConfig.h"
#include "game/ui/GdprPopup.h"
#include "game/ui/InGameScreen.h"
#include "game/ui/KeyCounter.h"
#include "game/ui/LocalizationManager.h"
#include "game/ui/MainMenuScreen.h"
#include "game/ui/PolePieceCounterController.h"

namespace {

// Boots the game from a prepared save and configuration, then reads what the menu, the HUD and the
// consent popup show. Whatever shapes the boot (save data, stored configuration, forced language)
// must be in place before BootToMainMenu, which waits for the menu state and the end of the fade.
// The two tests contrast an untouched start with a later level, German texts and consent enabled.
class PlayerScreensPlayTest : public PackagedGameFixture {
protected:
    // Returns void because the fatal ASSERT macros can only be used in functions without a return
    // value.
    void BootToMainMenu() {
        boot = std::make_unique<GameBoot>(GetEngine(), GameBoot::Options{});
        ASSERT_TRUE(boot->Start());
        ASSERT_TRUE(RunUntil(
            [] {
                const GameManager* gm = GameManager::instance.Get();
                const ScreenFade* fade = ScreenFade::instance.Get();
                return gm && gm->currentGameState == GameState::MainMenu && fade && !fade->IsFading();
            },
            10.0f))
            << LogDump();
    }
    /// A stored copy of the configuration, as the server would have left it, with consent switched on.
    void StoreConfigWithConsent() {
        const auto packaged = std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content/config/GameConfig_299_0.1.0.json";
        // Starting from the packaged document and changing one flag keeps the other settings as
        // shipped, so consent is the only one that differs.
        engine::Json doc = engine::Json::parse(*engine::FileIo::ReadText(packaged));
        doc["internals"]["gdpr_enabled"] = true;
        const std::string name = "GameConfig_" + TribbonConfig::gameId + "_" + engine::DeviceInfo::AppVersion();
        ASSERT_TRUE(engine::FileIo::WriteAtomic(DataPath() / name, doc.dump()));
    }
    static MainMenuScreen* Menu() {
        return dynamic_cast<MainMenuScreen*>(GameUI::instance->Screen(GameScreenType::MainMenu));
    }
    static int LitKnobs() {
        int lit = 0;
        // ActiveSelf adds 0 or 1, so the sum is the number of knobs whose icon is switched on.
        for (const auto& knob : Menu()->progression->Knobs()) lit += knob->knobIcon->GetGameObject().ActiveSelf();
        return lit;
    }
};

TEST_F(PlayerScreensPlayTest, AFreshSaveShowsTheWholeStripTheHudCountersAndNoConsent) {
    BootToMainMenu();
    MainMenuScreen* menu = Menu();
    ASSERT_TRUE(menu->progression);
    EXPECT_EQ(menu->progression->Knobs().size(), 5u);
    EXPECT_EQ(LitKnobs(), 1);
    EXPECT_EQ(menu->progressionText->GetText(), "5 levels to the next world");
    EXPECT_TRUE(menu->progression->progressionTargetIcon->GetGameObject().ActiveSelf()) << "the next world's icon";

    const InGameScreen* hud = GameUI::instance->GetInGameScreen();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetGameObject().GetComponentsInChildren<KeyCounter>(true).size(), 1u);
    EXPECT_EQ(hud->GetGameObject().GetComponentsInChildren<PolePieceCounterController>(true).size(), 1u);

    // The popup must exist even with consent off and is merely inactive, so the null check comes
    // before the state check.
    ASSERT_NE(GdprPopup::getInstance(), nullptr);
    EXPECT_FALSE(GdprPopup::getInstance()->GetGameObject().ActiveSelf()) << "consent is off in the packaged config";
    EXPECT_FALSE(HasLog(engine::Log::Level::Warning, "consent was not asked")) << LogDump();
    EXPECT_FALSE(HasLog(engine::Log::Level::Warning, "Following key localization doesn't exist")) << LogDump();
}

TEST_F(PlayerScreensPlayTest, ALaterSaveInGermanWithConsentOnAsksOnceAndShowsTheLevelsLeft) {
    // Level indices start at 0, so 7 is shown as Level 8. The values expected below fit worlds of
    // five levels: 7 - 5 = 2 makes it the third level of its world, with three knobs lit and 10 -
    // 7 = 3 levels left.
    Save::gameData.currentLevel = 7;
    Save::gameData.Save();
    StoreConfigWithConsent();
    Localization::LocalizationManager::forcedLanguage = "de";
    BootToMainMenu();
    EXPECT_EQ(Localization::LocalizationManager::ActiveLanguage(), "german");
    EXPECT_EQ(LitKnobs(), 3);
    EXPECT_EQ(Menu()->progressionText->GetText(), "Noch 3 Level bis zur nächsten Welt");
    EXPECT_EQ(Menu()->levelText->GetText(), "Level 8");

    GdprPopup* popup = GdprPopup::getInstance();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->GetGameObject().ActiveSelf()) << LogDump();
    popup->ClickDecline();
    // The fallback of -1 tells an answer that was never stored from a refusal, which is stored as
    // 0.
    EXPECT_EQ(engine::Preferences::GetInt("GDPRConsent", -1), 0);
    EXPECT_FALSE(popup->GetGameObject().ActiveSelf());
}

}  // namespace
