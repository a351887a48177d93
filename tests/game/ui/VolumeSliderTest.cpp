/*
 * Follows a music volume from the saved settings to the slider label and the mixer, then drags the
 * slider and checks that label, settings, mixer and settings file agree. SetUp stores a volume of
 * 0.5 first, then activates the audio objects and only after them the canvas with the slider. The
 * test calls the slider's steps itself in the order grab, drag, update, refresh, release, without
 * running frames in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/platform/FileIo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SoundManager.h"
#include "game/flow/Save.h"
#include "game/ui/VolumeSlider.h"

namespace {

// Music starts at -4 dB, so the reading of about -6.02 dB in the test can only come from the saved
// volume of 0.5.
constexpr const char* MIXER = R"({"groups": [{"name": "Master"}, {"name": "Music", "parent": "Master", "volume": -4},
    {"name": "Gameplay", "parent": "Master"}, {"name": "UI", "parent": "Master"}],
    "parameters": [{"name": "MusicVol", "group": "Music"}, {"name": "GameplayVol", "group": "Gameplay"},
                   {"name": "UIVol", "group": "UI"}]})";

// A music slider on a 400-unit track centred on a plain canvas (1 unit per pixel), with the master mixer.
class VolumeSliderTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Save::settingsData = SettingsSaveData();
        // Set before anything is activated, so the slider and the mixer start from 0.5 and not
        // from the default.
        Save::settingsData.musicVolume = 0.5f;
        mixer = engine::AudioMixer::FromJson(engine::Json::parse(MIXER), "Mixer");
        engine::GameObject* audio = engine::GameObject::Create("Audio", nullptr, false);
        audio->AddComponent<AudioManager>()->masterAudioMixer = mixer.get();
        audio->AddComponent<SoundManager>()->masterMix = mixer.get();
        audio->SetActive(true);
        engine::GameObject* canvas = engine::GameObject::Create("Canvas", nullptr, false);
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* go = engine::GameObject::Create("MusicSlider", canvas);
        slider = go->AddComponent<VolumeSlider>();
        auto* track = engine::GameObject::Create("Track", go)->AddComponent<engine::RectTransform>();
        track->sizeDelta = {400, 20};
        slider->sliderRect = track;
        slider->handle =
            engine::GameObject::Create("Knob", &track->GetGameObject())->AddComponent<engine::RectTransform>();
        // The slider's 0 to 1 value is shown on a scale up to 100 without decimals, so 0.5 reads
        // "50%".
        slider->valueMax = 100;
        slider->digitsAfterComa = 0;
        slider->valueTextSuffix = "%";
        slider->valueText = engine::GameObject::Create("Value", go)->AddComponent<engine::Text>();
        canvas->SetActive(true);
        RunFrames(1);
    }
    void TearDown() override {
        // The settings are static, so the dragged volume would otherwise carry over into other
        // tests.
        Save::settingsData = SettingsSaveData();
        EngineFixture::TearDown();
    }
    // An unknown parameter fails the test but does not stop it; the value returned is then just
    // the initial 0.
    float Db(const char* parameter) {
        float v = 0.0f;
        EXPECT_TRUE(mixer->GetFloat(parameter, v));
        return v;
    }

    // The fixture owns the mixer and the managers only get its address. As a member it is
    // destroyed after TearDown has finished, so it outlives the teardown of the scene.
    std::unique_ptr<engine::AudioMixer> mixer;
    VolumeSlider* slider = nullptr;
};

TEST_F(VolumeSliderTest, ShowsTheSavedVolumeAndDragsWriteTheMixerAndTheSettings) {
    EXPECT_EQ(slider->valueText->GetText(), "50%");
    EXPECT_NEAR(Db("MusicVol"), 20.0f * std::log10(0.5f), 0.01f) << "half as loud";
    const engine::Vector2 centre = engine::Canvas::RootCanvasOf(slider->GetGameObject())->CanvasSize() * 0.5f;
    struct Case {
        float x;
        float value;
        const char* shown;
    };
    // x is measured from the track's centre, with the ends at -200 and 200: -100 gives (-100 +
    // 200) / 400 = 0.25. 500 and -300 lie beyond the ends and are limited to 1 and 0.
    for (const Case& c : {Case{-100, 0.25f, "25%"}, Case{500, 1.0f, "100%"}, Case{-300, 0.0f, "0%"}}) {
        slider->Grab();
        ASSERT_TRUE(slider->DragTo({centre.x + c.x, centre.y}));
        slider->OnValueUpdate();
        slider->Refresh();
        EXPECT_FLOAT_EQ(slider->value, c.value) << c.x;
        EXPECT_EQ(slider->valueText->GetText(), c.shown);
        EXPECT_FLOAT_EQ(Save::settingsData.musicVolume, c.value);
        slider->Release();
    }
    // The last drag left the volume at 0, whose logarithm has no finite value, so the mixer gets a
    // floor of -80 dB.
    EXPECT_FLOAT_EQ(Db("MusicVol"), -80.0f) << "0 is silent";
    EXPECT_FLOAT_EQ(Db("GameplayVol"), 0.0f) << "the sound volume is another slider's";
    auto saved = engine::FileIo::ReadText(DataPath() / "Settings.json");
    ASSERT_TRUE(saved.has_value()) << "saved when let go";
    EXPECT_NE(saved->find("\"musicVolume\":0.0"), std::string::npos) << *saved;
}

}  // namespace
