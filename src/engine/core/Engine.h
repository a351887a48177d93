#pragma once
// The engine: owns the scenes, the sequence runner and the plugged-in modules, and runs the frame.
// One engine exists at a time (Engine::Current()).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/seq/SequenceRunner.h"

namespace engine {

class Component;
class EngineModule;
class GameObject;
class Object;

class Engine {
public:
    struct Settings {
        float fixedDeltaTime = 0.02f;
        float maximumDeltaTime = 1.0f / 3.0f;
        /// Frame time of a headless run, in simulated seconds.
        float headlessFrameTime = 1.0f / 60.0f;
        bool headless = true;
    };

    explicit Engine(const Settings& settings);
    Engine() : Engine(Settings{}) {}
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return current; }

    /// Runs one whole frame of `realDeltaSeconds` of real time. An exception escaping a component's
    /// Start/FixedUpdate/Update/LateUpdate or posted main-thread work is logged and the frame goes on.
    void Step(float realDeltaSeconds);
    /// Headless helpers: frames of the headless frame time.
    void RunFrames(int count);
    /// Runs frames until `predicate` is true or `maxSeconds` of unscaled time passed (so a paused
    /// game still ends); true if it held.
    bool RunUntil(const std::function<bool()>& predicate, float maxSeconds);
    /// Runs frames until `count` more fixed steps have run (exactly `count` while a frame holds at
    /// most one step, as with the default settings). Gives up when the time scale is 0.
    void RunFixedSteps(int count);
    /// Fixed steps the current frame runs (known from its input phase on, so input can tell whether this
    /// is the frame's last look before the step count moves).
    int FixedStepsThisFrame() const { return fixedStepsThisFrame; }

    /// Modules are called in the order they were added; the engine does not own them.
    void AddModule(EngineModule* module);
    void RemoveModule(EngineModule* module);

    SceneManager& Scenes() { return scenes; }
    SequenceRunner& Sequences() { return sequences; }
    const Settings& GetSettings() const { return settings; }

    /// Sends OnApplicationPause / OnApplicationFocus to every active component.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);

    /// Observes every phase of the frame (tests record lifecycle order with it).
    enum class Phase : int {
        Time,
        Input,
        FixedUpdate,
        Physics,
        FixedSequences,
        Update,
        Sequences,
        Async,
        LateUpdate,
        Render,
        EndOfFrame,
        Destroy
    };
    std::function<void(Phase)> phaseObserver;

    /// Size of the update list: every live component except Transforms (which have no per-frame hooks),
    /// plus slots freed this frame.
    std::size_t ComponentCount() const { return components.size(); }

private:
    friend class GameObject;
    friend class Component;
    friend void Destroy(Object*, float);
    friend void DestroyImmediate(Object*);
    friend class SceneManager;

    void RegisterComponent(Component* c);
    /// Per-frame hooks a component's class leaves to the base (which reports them here once).
    static constexpr std::uint8_t FIXED_UPDATE_HOOK = 1;
    static constexpr std::uint8_t UPDATE_HOOK = 2;
    static constexpr std::uint8_t LATE_UPDATE_HOOK = 4;
    /// Not enabled or not started yet: no per-frame call reaches it.
    static constexpr std::uint8_t NOT_LIVE = 8;
    void MarkHookUnused(const Component* c, std::uint8_t hook);
    /// Mirrors a component's enabled and started flags into the pass table.
    void UpdateLive(const Component* c);
    void UnregisterComponent(Component* c);
    void QueueStart(Component* c);
    void RunPendingStarts();
    void QueueDestroy(Object* o, float delay);
    void DestroyNow(Object* o);
    void DestroyGameObjectNow(GameObject* go, bool detach);
    void DestroyComponentNow(Component* c);
    void ProcessDestroyQueue();
    void ProcessDelayedDestroys();
    void FreeGraveyard();
    void CompactComponents();
    void Mark(Phase p) {
        if (phaseObserver) phaseObserver(p);
    }
    template <class Fn>
    void ForEachLive(const char* hook, std::uint8_t hookBit, Fn&& fn);
    /// The pass of ForEachLive over update-list indices [first, count), reading every flag.
    template <class Fn>
    void ScanLive(const char* hook, std::uint8_t skip, std::size_t first, std::size_t count, Fn&& fn);
    /// Something changed in the pass table: the hook lists are rebuilt before their next pass.
    void TableChanged() { hookListsStale = 0b111; }

    static std::vector<Engine*>& LiveEngines();
    static inline Engine* current = nullptr;

    Settings settings;
    SceneManager scenes;
    SequenceRunner sequences;
    std::vector<EngineModule*> modules;
    std::vector<Component*> components;  // creation order; nullptr where removed
    /// Beside `components`: the hooks each one does not implement and whether it is live, so passes skip
    /// dormant components without touching them.
    std::vector<std::uint8_t> unusedHooks;
    /// Per hook (FixedUpdate, Update, LateUpdate): the indices whose flags let that hook through, in
    /// order, as of the last rebuild. A pass walks these instead of the whole table while nothing came
    /// alive since; `liveEvents` counts components coming alive so a pass can tell.
    std::vector<std::uint32_t> hookLists[3];
    std::uint8_t hookListsStale = 0b111;
    std::uint8_t hookListsInUse = 0;
    std::uint64_t liveEvents = 0;
    std::size_t removedComponents = 0;
    std::vector<Ref<Component>> pendingStart;
    std::vector<Ref<Object>> destroyQueue;
    struct DelayedDestroy {
        Ref<Object> object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys;
    std::vector<std::unique_ptr<Object>> graveyard;
    std::vector<std::unique_ptr<Scene>> graveyardScenes;
    double fixedAccumulator = 0.0;
    int fixedStepsThisFrame = 0;
    bool shuttingDown = false;
};

}  // namespace engine
