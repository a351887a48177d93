// The hidden build menu: it opens on the twelfth tap and shows the build and last-run figures.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ui/SecretMenu.h"
#include "game/ui/VersionInfo.h"

namespace {

class SecretMenuTest : public engine::test::EngineFixture {};

TEST_F(SecretMenuTest, TwelfthTapShowsTheBuildAndRunFigures) {
    engine::GameObject* go = engine::GameObject::Create("SecretMenu");
    auto* menu = go->AddComponent<SecretMenu>();
    menu->secretMenu = engine::GameObject::Create("Menu", go);
    menu->secretMenu->SetActive(false);
    menu->versionText = engine::GameObject::Create("Version", go)->AddComponent<engine::Text>();
    VersionInfo info;
    info.buildDate = "2026-01-02";
    info.buildTime = "10:30";
    info.buildDevice = "desk";
    info.buildCount = "42";
    // The menu gets a pointer to a local, so it is cleared at the end of the test, before info
    // goes out of scope.
    menu->versionInfo = &info;

    // Eleven taps must leave the menu hidden; the twelfth comes after the fps run below, so the
    // text it builds can include that run.
    for (int tap = 1; tap <= 11; ++tap) {
        SecretMenu::Click();
        EXPECT_FALSE(menu->secretMenu->ActiveSelf()) << tap;
    }
    SecretMenu::StartFpsCount();
    RunFrames(30);
    SecretMenu::StopFpsCount();
    SecretMenu::Click();
    ASSERT_TRUE(menu->secretMenu->ActiveSelf());
    const std::string text = menu->versionText->GetText();
    // Compares only the part before the fps line, because that figure is measured and not fixed.
    // If the line were missing, find would return npos and the whole text would be compared.
    EXPECT_EQ(text.substr(0, text.find("\nLast run fps: ")),
              "Version:\nDate: 2026-01-02 10:30\nBuild device:desk\nBuild number:42\nSettings version: 1");
    EXPECT_GT(SecretMenu::lastRunFps, 0.0f);
    menu->CloseMenu();
    SecretMenu::Click();
    EXPECT_TRUE(menu->secretMenu->ActiveSelf()) << "every later tap shows it again";
    menu->versionInfo = nullptr;
    // These counters are static and outlive the menu object, so they are zeroed for later tests.
    SecretMenu::lastRunFps = 0.0f;
    SecretMenu::criticalFPSCount = 0;
}

}  // namespace
