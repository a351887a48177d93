// Registered static resets: they run game first, then engine, by name within a layer whatever the order of
// registration, and the engine's owners put their process-wide state back as it was at start.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Application.h"
#include "engine/core/MainThread.h"
#include "engine/core/StaticResets.h"
#include "engine/input/Input.h"
#include "engine/platform/NativeBridge.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"

namespace {

using engine::StaticResets;

// Registrations are not undone when a test ends, and the next test's resets run these callbacks
// again. The list therefore lives at file scope rather than inside the test.
std::vector<std::string> runs;

TEST(StaticResets, RunGameBeforeEngineAndByNameWithinALayer) {
    // Registered out of order, as static initialisation across files may do.
    StaticResets::Register(StaticResets::Layer::Engine, "~Test.EngineB", [] { runs.push_back("EngineB"); });
    StaticResets::Register(StaticResets::Layer::Game, "~Test.GameB", [] { runs.push_back("GameB"); });
    StaticResets::Register(StaticResets::Layer::Engine, "~Test.EngineA", [] { runs.push_back("EngineA"); });
    StaticResets::Register(StaticResets::Layer::Game, "~Test.GameA", [] { runs.push_back("GameA"); });
    // Starts from an empty list, so that the comparison sees exactly one round of resets.
    runs.clear();
    StaticResets::ResetAll();
    EXPECT_EQ(runs, (std::vector<std::string>{"GameA", "GameB", "EngineA", "EngineB"}));

    // The list of names follows the order in which resets run, so positions in it can be compared.
    const std::vector<std::string> names = StaticResets::Names();
    const auto at = [&](const std::string& name) { return std::find(names.begin(), names.end(), name); };
    // By name alone "Tribbon" would sort after "Screen"; it comes first because the layer is
    // compared before the name. "Input" and "Screen" share a layer, so there the name decides.
    EXPECT_LT(at("Tribbon"), at("Screen")) << "game resets run before the engine's";
    EXPECT_LT(at("Input"), at("Screen"));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "one reset per owner";
}

TEST(StaticResets, EngineStaticsGoBackToTheirStartValues) {
    // Each entry gives an owner's name, a change to its state and a check for the start value. The
    // change must really differ from that value, or the check would pass without a reset: Screen
    // goes to 1080 wide and has to return to 540. The shader global has a name of its own and must
    // read 0 again once its value is dropped.
    engine::test::ExpectResetsRestore({
        {"Screen", [] { engine::Screen::width = 1080, engine::Screen::fullScreen = true; },
         [] { return engine::Screen::width == 540 && engine::Screen::height == 960 && !engine::Screen::fullScreen; }},
        {"Application", [] { engine::Application::Quit(), engine::Application::isPaused = true; },
         [] { return !engine::Application::IsQuitRequested() && !engine::Application::isPaused; }},
        {"Input", [] { engine::Input::FeedKey(engine::KeyCode::Space, true); },
         [] { return !engine::Input::GetKey(engine::KeyCode::Space); }},
        {"RenderSettings", [] { engine::RenderSettings::fog = true; }, [] { return !engine::RenderSettings::fog; }},
        {"QualitySettings", [] { engine::QualitySettings::shadows = false; },
         [] { return engine::QualitySettings::shadows; }},
        {"Shader", [] { engine::Shader::SetGlobalFloat("_StaticResetsTest", 2.0f); },
         [] { return engine::Shader::GetGlobalFloat("_StaticResetsTest") == 0.0f; }},
        {"NativeBridge", [] { engine::NativeBridge::SetProfile({.apiLevel = 21, .hasVibrator = false}); },
         [] { return engine::NativeBridge::Profile().apiLevel == 33 && engine::NativeBridge::Profile().hasVibrator; }},
        {"AudioListener", [] { engine::AudioListener::pause = true; }, [] { return !engine::AudioListener::pause; }},
    });

    int ran = 0;
    // The callback refers to a local variable, so the queue has to be emptied before the test
    // returns. The reset comes before Drain, which then finds nothing to run.
    engine::MainThread::Post([&] { ++ran; });
    StaticResets::ResetAll();
    engine::MainThread::Drain();
    EXPECT_EQ(ran, 0) << "work queued for the main thread is dropped";
}

}  // namespace
