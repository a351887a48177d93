#pragma once
// Starts the game on an engine: plugs in the engine modules (physics world, input, audio, rendering), reads
// the project settings, initialises the asset store with the content folder, runs the SDK's start-up hook,
// makes scenes load from the content, and loads the loading scene.
//
//     engine::Engine engine(settings);
//     GameBoot boot(engine, GameBoot::Options{});
//     if (!boot.Start()) ...;
//     while (...) engine.Step(dt);
//
// The modules belong to the boot. Destroying the boot while its engine is still running tears the scenes
// down first, so nothing outlives the modules it uses.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class AudioModule;
class Engine;
class InputModule;
class PhysicsWorld;
class RenderModule;
}  // namespace engine

class GameBoot {
public:
    static constexpr const char* LOADING_SCENE = "LoadingScene";
    static constexpr const char* PROJECT_SETTINGS_KEY = "ProjectSettings";

    struct Options {
        /// No window and no sound: the null render and audio backends. Otherwise the caller has opened
        /// the window, so the GL backend and SDL input can start on its context.
        bool headless = true;
        /// The content folder; empty: DataFolder::ContentPath().
        std::filesystem::path contentRoot;
        std::string firstScene = LOADING_SCENE;
        /// Off: no render module at all (level validation, where nothing looks at the picture).
        bool draw = true;
    };

    GameBoot(engine::Engine& engine, Options options);
    ~GameBoot();
    GameBoot(const GameBoot&) = delete;
    GameBoot& operator=(const GameBoot&) = delete;

    /// Boots once; false (logged) when the content catalogue can't be read. The first scene loads in the
    /// engine's next async phase.
    bool Start();

    engine::PhysicsWorld* Physics() const { return physics.get(); }
    /// Input backends (scripted or recorded input) are added here.
    engine::InputModule* Input() const { return input.get(); }
    engine::RenderModule* Render() const { return render.get(); }
    /// True when the game draws with OpenGL (false headless or when no GL context could be made).
    bool HasGl() const { return hasGl; }

private:
    void Teardown();

    engine::Engine* host;
    Options options;
    bool started = false;
    bool hasGl = false;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<engine::InputModule> input;
    std::unique_ptr<engine::AudioModule> audio;
    std::unique_ptr<engine::RenderModule> render;
};
