// In a real window: drags the music volume slider of the settings screen with the mouse and checks the value it
// shows, the mixer and the settings file; writes a screenshot to the temporary folder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GameWindowFixture.h"
#include "engine/audio/AudioMixer.h"
#include "engine/platform/FileIo.h"
#include "game/audio/AudioManager.h"
#include "game/flow/Save.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameUI.h"
#include "game/ui/ScreenFade.h"

namespace {

class SettingsSlidersWindowTest : public GameWindowFixture {
protected:
    SettingsSlidersWindowTest() : GameWindowFixture("skystilt_sliders_") {}

    static bool Settled(GameScreenType type) {
        const ScreenFade* fade = ScreenFade::instance.Get();
        const GameUI* ui = GameUI::instance.Get();
        const GameScreen* s = ui ? ui->CurrentGameScreen() : nullptr;
        return fade && !fade->IsFading() && s && s->type == type && !s->IsToggling();
    }
};

TEST_F(SettingsSlidersWindowTest, DraggingTheMusicSliderSetsAndSavesTheVolume) {
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::MainMenu); }, 20.0f)) << LogDump();
    Click(125, 125);  // the settings button
    ASSERT_TRUE(Until([] { return Settled(GameScreenType::Settings); }, 2.0f));
    // The music slider's track runs from x 220 to 720 under its caption, 1045 from the top of the layout.
    const float row = 960 - 20 - 10 + 160 - 45;
    SDL_Event e = Mouse(SDL_MOUSEBUTTONDOWN, 400, row);
    SDL_PushEvent(&e);
    Frames(3);
    for (float x : {380.0f, 350.0f, 320.0f}) {
        e = Mouse(SDL_MOUSEMOTION, x, row);
        SDL_PushEvent(&e);
        Frames(2);
    }
    e = Mouse(SDL_MOUSEBUTTONUP, 320, row);
    SDL_PushEvent(&e);
    Frames(3);
    EXPECT_NEAR(Save::settingsData.musicVolume, 0.2f, 0.03f);
    EXPECT_EQ(Save::settingsData.soundVolume, 1.0f);
    float db = 0.0f;
    ASSERT_TRUE(AudioManager::instance && AudioManager::instance->masterAudioMixer);
    ASSERT_TRUE(AudioManager::instance->masterAudioMixer->GetFloat("MusicVol", db));
    EXPECT_NEAR(db, 20.0f * std::log10(Save::settingsData.musicVolume), 0.05f);
    const auto saved = engine::FileIo::ReadText(DataPath() / "Settings.json");
    ASSERT_TRUE(saved.has_value());
    EXPECT_NE(saved->find("\"musicVolume\":0.2"), std::string::npos) << *saved;
    Shot("music_dragged");
}

}  // namespace
