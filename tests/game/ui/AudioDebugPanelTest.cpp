// The audio debug panel: one control per group with a volume parameter, and states that outlive the scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/ui/AudioDebugPanel.h"
#include "game/ui/AudioMixerDebugSlider.h"

namespace {

// Gives each test its own small mixer and a way to build panels on it. The mixer belongs to the
// fixture and outlives any panel, which lets a test replace the panel as a scene change would.
class AudioDebugPanelTest : public engine::test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The flag is global, so the old value is kept for TearDown to put back.
        wasDebugBuild = engine::Application::isDebugBuild;
        engine::Application::isDebugBuild = true;
        // Two groups are meant to get no control: the parameter of Master is called Volume and not
        // MasterVol, and Ambience has no parameter at all. Music starts at -4 dB.
        mixer = engine::AudioMixer::FromJson(engine::Json::parse(R"({"type": "AudioMixer",
            "groups": [{"name": "Master"}, {"name": "Music", "parent": "Master", "volume": -4},
                       {"name": "UI", "parent": "Master"}, {"name": "Ambience", "parent": "Master"}],
            "parameters": [{"name": "Volume", "group": "Master"}, {"name": "MusicVol", "group": "Music"},
                           {"name": "UIVol", "group": "UI"}]})"),
                                             "TestMixer");
    }
    void TearDown() override {
        engine::Application::isDebugBuild = wasDebugBuild;
        EngineFixture::TearDown();
    }
    /// A panel like the packaged one: an inactive control template and a holder.
    AudioDebugPanel* BuildPanel() {
        engine::GameObject* root = engine::GameObject::Create("AudioDebugPanel", nullptr, false);
        engine::GameObject* templ = engine::GameObject::Create("SliderTemplate", root, false);
        auto* slider = templ->AddComponent<AudioMixerDebugSlider>();
        slider->titleText = engine::GameObject::Create("Title", templ)->AddComponent<engine::Text>();
        slider->volumeText = engine::GameObject::Create("Volume", templ)->AddComponent<engine::Text>();
        slider->barCanvasGroup = engine::GameObject::Create("Bar", templ)->AddComponent<engine::CanvasGroup>();
        auto* panel = root->AddComponent<AudioDebugPanel>();
        panel->panel = engine::GameObject::Create("Content", root);
        panel->sliderPrefab = slider;
        panel->sliderHolder = &engine::GameObject::Create("Holder", root)->GetTransform();
        panel->masterMixerGroup = mixer->FindGroup("Master");
        // All four groups are handed over, so leaving out the unsuitable ones is up to the panel.
        for (const char* name : {"Master", "Music", "UI", "Ambience"})
            panel->mixerGroups.emplace_back(mixer->FindGroup(name));
        root->SetActive(true);
        // Gives the newly activated panel a frame to build its controls before a test reads
        // debugSliders.
        RunFrames(1);
        return panel;
    }
    float Parameter(const std::string& name) const {
        // No check here expects 1, so a lookup that leaves the value untouched makes the
        // comparison fail.
        float value = 1.0f;
        mixer->GetFloat(name, value);
        return value;
    }

    std::unique_ptr<engine::AudioMixer> mixer;
    bool wasDebugBuild = true;
};

TEST_F(AudioDebugPanelTest, ControlsSetVolumesAndMutesSurviveANewPanel) {
    AudioDebugPanel* panel = BuildPanel();
    ASSERT_EQ(panel->debugSliders.size(), 2u) << "only Music and UI expose a group name + Vol parameter";
    AudioMixerDebugSlider* music = panel->debugSliders[0].Get();
    ASSERT_EQ(music->mixerGroupName, "Music");
    EXPECT_EQ(music->titleText->GetText(), "Music");

    struct Case {
        float value;
        const char* shown;
    };
    // The label has at most one decimal and drops a zero: -10.04 shows as -10 and -2.25 as -2.2.
    // The mixer still receives the exact value.
    for (const Case& c : {Case{-10.04f, "-10 dB"}, Case{-2.25f, "-2.2 dB"}, Case{-80.0f, "-80 dB"}}) {
        music->UpdateSlider(c.value);
        EXPECT_EQ(music->volumeText->GetText(), c.shown);
        EXPECT_FLOAT_EQ(Parameter("MusicVol"), c.value);
    }
    music->UpdateSlider(-6.0f);
    // One step is 2 dB, from -6 to -4. That -4 is the volume which muting must remember.
    music->StepUp();
    EXPECT_FLOAT_EQ(Parameter("MusicVol"), -4.0f);
    music->ToggleMute();
    EXPECT_TRUE(music->muted);
    EXPECT_FLOAT_EQ(Parameter("MusicVol"), -80.0f);
    EXPECT_FLOAT_EQ(music->barCanvasGroup->alpha, 0.3f);

    // A new scene's panel finds the group muted, and unmuting brings the volume back.
    engine::Destroy(&panel->GetGameObject());
    // Destroy takes effect with the next frame, so the old panel is gone before the new one is
    // built.
    RunFrames(1);
    // Stands for the game setting its own volume in the new scene. The stored mute has to win over
    // it, and unmuting must lead back to -4 and not to this 0.
    mixer->SetFloat("MusicVol", 0.0f);
    AudioDebugPanel* again = BuildPanel();
    AudioMixerDebugSlider* musicAgain = again->debugSliders[0].Get();
    EXPECT_TRUE(musicAgain->muted);
    EXPECT_FLOAT_EQ(Parameter("MusicVol"), -80.0f);
    musicAgain->ToggleMute();
    EXPECT_FLOAT_EQ(Parameter("MusicVol"), -4.0f);

    // The panel pauses while open, like the debug panel.
    again->TogglePanel();
    EXPECT_TRUE(again->IsShown());
    // Opening stops the game through timeScale, and closing must set it back to 1, or the game
    // would stay frozen.
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.0f);
    again->TogglePanel();
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.0f);
}

TEST_F(AudioDebugPanelTest, AGroupNoDeveloperTouchedKeepsWhatTheGameSetOnEveryNewPanel) {
    // Replaces the mixer's own -4 dB, so the label shows whether the panel reads the current
    // value.
    mixer->SetFloat("MusicVol", 0.0f);
    AudioDebugPanel* panel = BuildPanel();
    EXPECT_EQ(panel->debugSliders[0]->volumeText->GetText(), "0 dB");
    engine::Destroy(&panel->GetGameObject());
    RunFrames(1);
    // The player switches the music off; the next scene's panel must not switch it back on.
    mixer->SetFloat("MusicVol", -80.0f);
    AudioDebugPanel* next = BuildPanel();
    // The opposite of the test above: no control was used, so there is nothing to restore. The
    // level equals that of a mute but was set by the game, and the new panel must show it without
    // writing back the earlier 0 dB.
    EXPECT_FLOAT_EQ(Parameter("MusicVol"), -80.0f);
    EXPECT_EQ(next->debugSliders[0]->volumeText->GetText(), "-80 dB");
}

}  // namespace
