#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/EngineModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Scene.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

Engine::Engine(const Settings& s) : settings(s) {
    if (current) Log::Error("A second Engine was created; the newest one is current");
    LiveEngines().push_back(this);
    current = this;
    Time::Reset();
    Time::fixedDeltaTime = settings.fixedDeltaTime;
    Time::maximumDeltaTime = settings.maximumDeltaTime;
}

std::vector<Engine*>& Engine::LiveEngines() {
    static std::vector<Engine*> live;
    return live;
}

Engine::~Engine() {
    // Teardown destroys through Engine::Current(): make sure that is this engine, even if another
    // one was created meanwhile. Afterwards the newest engine still alive is current again.
    current = this;
    shuttingDown = true;
    for (EngineModule* m : modules) m->Shutdown();
    // OnDestroy callbacks may create objects (and so a scene) while everything is torn down.
    for (int pass = 0; pass < 8; ++pass) {
        scenes.UnloadAll();
        if (scenes.SceneCount() == 0 && !scenes.HasDontDestroyOnLoadScene()) break;
    }
    sequences.Clear();
    FreeGraveyard();
    MainThread::Clear();
    std::erase(LiveEngines(), this);
    current = LiveEngines().empty() ? nullptr : LiveEngines().back();
}

void Engine::AddModule(EngineModule* module) {
    if (module && std::find(modules.begin(), modules.end(), module) == modules.end()) modules.push_back(module);
}

void Engine::RemoveModule(EngineModule* module) { std::erase(modules, module); }

namespace {
// A throwing callback is logged and the frame goes on, like any other component's.
void LogCallbackException(const Component* c, const char* hook) {
    const std::string where = c && c->IsAlive() ? "'" + c->GetGameObject().GetName() + "'" : std::string("a component");
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception(fmt::format("Exception in {0} of {1}: {2}", hook, where, e.what()));
    } catch (...) {
        Log::Exception(fmt::format("Exception in {0} of {1}", hook, where));
    }
}
}  // namespace

namespace {
// Whether each of the eight flag bytes from `flags` has one of the bits of `bits` (a byte repeated
// eight times). Bytes hold at most 0x0f, so adding 0x7f sets a byte's top bit exactly when it is not zero.
bool AllFlagged(const std::uint8_t* flags, std::uint64_t bits) {
    std::uint64_t word;
    std::memcpy(&word, flags, sizeof word);
    constexpr std::uint64_t LOW = 0x7f7f7f7f7f7f7f7full, HIGH = 0x8080808080808080ull;
    return (((word & bits) + LOW) & HIGH) == HIGH;
}
}  // namespace

template <class Fn>
void Engine::ScanLive(const char* hook, std::uint8_t skip, std::size_t first, std::size_t count, Fn&& fn) {
    const std::uint64_t skipEight = 0x0101010101010101ull * skip;
    for (std::size_t i = first; i < count; ++i) {
        // Most components sleep through most hooks: skip them eight at a time. The flags are read afresh
        // each time, as a callback may add components and move them.
        while (i + 8 <= count && AllFlagged(unusedHooks.data() + i, skipEight)) i += 8;
        if (i >= count) break;
        if (unusedHooks[i] & skip) continue;
        Component* c = components[i];
        if (!c || !c->enableCalled || !c->started) continue;
        try {
            fn(c);
        } catch (...) {
            LogCallbackException(c, hook);
        }
    }
}

template <class Fn>
void Engine::ForEachLive(const char* hook, std::uint8_t hookBit, Fn&& fn) {
    // Components added during the pass sit past `count` and wait for the next frame; removed ones
    // are nulled in place, never erased, so indices stay valid.
    const std::size_t count = components.size();
    const std::uint8_t skip = hookBit | NOT_LIVE;
    const int list = hookBit == FIXED_UPDATE_HOOK  ? 0
                     : hookBit == UPDATE_HOOK      ? 1
                     : hookBit == LATE_UPDATE_HOOK ? 2
                                                   : -1;
    const std::uint8_t listBit = list >= 0 ? static_cast<std::uint8_t>(1u << list) : 0;
    if (listBit == 0 || (hookListsInUse & listBit)) {
        ScanLive(hook, skip, 0, count, fn);
        return;
    }
    std::vector<std::uint32_t>& indices = hookLists[list];
    if (hookListsStale & listBit) {
        indices.clear();
        for (std::size_t i = 0; i < count; ++i)
            if (!(unusedHooks[i] & skip)) indices.push_back(static_cast<std::uint32_t>(i));
        hookListsStale = static_cast<std::uint8_t>(hookListsStale & ~listBit);
    }
    // The same calls in the same order as a scan of the whole table: entries left out of the list were
    // skipped by their flags, and once a callback brings a component alive the rest of the pass scans.
    hookListsInUse |= listBit;
    const std::uint64_t events = liveEvents;
    std::size_t next = 0;
    for (std::size_t k = 0; k < indices.size(); ++k) {
        if (liveEvents != events) break;
        const std::size_t i = indices[k];
        if (i >= count) break;
        next = i + 1;
        ScanLive(hook, skip, i, next, fn);
    }
    hookListsInUse = static_cast<std::uint8_t>(hookListsInUse & ~listBit);
    if (liveEvents != events) ScanLive(hook, skip, next, count, fn);
}

void Engine::Step(float realDeltaSeconds) {
    // 1. Time (observers see this frame's clock)
    float unscaled = std::min(std::max(realDeltaSeconds, 0.0f), Time::maximumDeltaTime);
    Time::unscaledDeltaTime = unscaled;
    Time::deltaTime = unscaled * Time::timeScale;
    Time::unscaledTime += unscaled;
    Time::realtimeSinceStartup += std::max(realDeltaSeconds, 0.0f);
    Time::time += Time::deltaTime;
    Time::frameCount++;
    Mark(Phase::Time);

    // 2. Input (the frame's fixed steps are counted first; polling changes neither clock)
    fixedAccumulator += Time::deltaTime;
    const float fixedDt = Time::fixedDeltaTime;
    const auto stepDue = [fixedDt](double accumulated) { return fixedDt > 0.0f && accumulated + 1e-9 >= fixedDt; };
    fixedStepsThisFrame = 0;
    for (double a = fixedAccumulator; stepDue(a); a -= fixedDt) ++fixedStepsThisFrame;
    Mark(Phase::Input);
    for (EngineModule* m : modules) m->PollInput();

    // 3. Fixed steps
    const double frameTime = Time::time;
    const float frameDelta = Time::deltaTime;
    while (stepDue(fixedAccumulator)) {
        fixedAccumulator -= fixedDt;
        Time::inFixedTimeStep = true;
        Time::fixedTime += fixedDt;
        Time::fixedStepCount++;
        Time::time = Time::fixedTime;
        Time::deltaTime = fixedDt;
        RunPendingStarts();
        Mark(Phase::FixedUpdate);
        ForEachLive("FixedUpdate", FIXED_UPDATE_HOOK, [](Component* c) { c->FixedUpdate(); });
        Mark(Phase::Physics);
        for (EngineModule* m : modules) m->FixedStep(fixedDt);
        Mark(Phase::FixedSequences);
        sequences.ResumeFixedStep();
        Time::inFixedTimeStep = false;
    }
    Time::time = frameTime;
    Time::deltaTime = frameDelta;

    // 4. Update
    RunPendingStarts();
    Mark(Phase::Update);
    ForEachLive("Update", UPDATE_HOOK, [](Component* c) { c->Update(); });

    // 5. Sequences waiting for the next frame or a time; timed destroys
    Mark(Phase::Sequences);
    sequences.ResumeFrame();
    ProcessDelayedDestroys();

    // 6. Completed asynchronous work
    Mark(Phase::Async);
    MainThread::Drain();
    scenes.Pump();
    for (EngineModule* m : modules) m->AsyncPhase();

    // 7. LateUpdate
    Mark(Phase::LateUpdate);
    ForEachLive("LateUpdate", LATE_UPDATE_HOOK, [](Component* c) { c->LateUpdate(); });

    // 8. Render
    Mark(Phase::Render);
    for (EngineModule* m : modules) m->Render();

    // 9. End of frame, then deferred destroys
    Mark(Phase::EndOfFrame);
    sequences.ResumeEndOfFrame();
    for (EngineModule* m : modules) m->EndFrame();
    Mark(Phase::Destroy);
    ProcessDestroyQueue();
    FreeGraveyard();
    CompactComponents();
}

void Engine::RunFrames(int count) {
    for (int i = 0; i < count; ++i) Step(settings.headlessFrameTime);
}

bool Engine::RunUntil(const std::function<bool()>& predicate, float maxSeconds) {
    double start = Time::unscaledTime;
    while (!predicate()) {
        if (Time::unscaledTime - start >= maxSeconds) return false;
        Step(settings.headlessFrameTime);
    }
    return true;
}

void Engine::RunFixedSteps(int count) {
    const int64_t target = Time::fixedStepCount + count;
    // Enough frames for `count` steps at the current time scale, plus slack; a zero time scale
    // never advances the fixed clock, so it gives up after the slack.
    const double gameFrame = static_cast<double>(settings.headlessFrameTime) * Time::timeScale;
    const double framesPerStep = gameFrame > 0.0 ? std::ceil(Time::fixedDeltaTime / gameFrame) : 0.0;
    int64_t guard = static_cast<int64_t>(std::min(framesPerStep * (count + 1), 1e8)) + 100;
    while (Time::fixedStepCount < target && guard-- > 0) Step(settings.headlessFrameTime);
}

void Engine::SendApplicationPause(bool paused) {
    ForEachLive("OnApplicationPause", 0, [paused](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    ForEachLive("OnApplicationFocus", 0, [focused](Component* c) { c->OnApplicationFocus(focused); });
}

void Engine::RegisterComponent(Component* c) {
    if (c->updateIndex != SIZE_MAX) return;
    c->updateIndex = components.size();
    components.push_back(c);
    unusedHooks.push_back(NOT_LIVE);
    UpdateLive(c);
}

void Engine::UpdateLive(const Component* c) {
    if (c->updateIndex >= components.size() || components[c->updateIndex] != c) return;
    std::uint8_t& flags = unusedHooks[c->updateIndex];
    const auto now = static_cast<std::uint8_t>((flags & ~NOT_LIVE) | (c->enableCalled && c->started ? 0 : NOT_LIVE));
    if (now == flags) return;
    if (!(now & NOT_LIVE)) ++liveEvents;
    flags = now;
    TableChanged();
}

void Engine::MarkHookUnused(const Component* c, std::uint8_t hook) {
    if (c->updateIndex < components.size() && components[c->updateIndex] == c) {
        unusedHooks[c->updateIndex] |= hook;
        TableChanged();
    }
}

void Engine::UnregisterComponent(Component* c) {
    if (c->updateIndex < components.size() && components[c->updateIndex] == c) {
        components[c->updateIndex] = nullptr;
        ++removedComponents;
        TableChanged();
    }
    c->updateIndex = SIZE_MAX;
}

void Engine::QueueStart(Component* c) {
    if (c->started || c->inPendingStart) return;
    c->inPendingStart = true;
    pendingStart.push_back(Ref<Component>(c));
}

void Engine::RunPendingStarts() {
    if (pendingStart.empty()) return;
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart);
    for (std::size_t i = 0; i < batch.size(); ++i) {
        Component* c = batch[i].Get();
        if (!c) continue;
        if (!c->enableCalled) {
            // Disabled again before its first frame: it starts when next enabled.
            c->inPendingStart = false;
            continue;
        }
        c->inPendingStart = false;
        c->started = true;
        UpdateLive(c);
        try {
            c->Start();
        } catch (...) {
            LogCallbackException(c, "Start");
        }
    }
}

void Engine::QueueDestroy(Object* o, float delay) {
    if (delay > 0.0f) {
        delayedDestroys.push_back({Ref<Object>(o), Time::time + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (go->destroyQueued) return;
        go->destroyQueued = true;
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (c->destroyQueued) return;
        c->destroyQueued = true;
    }
    destroyQueue.push_back(Ref<Object>(o));
}

void Engine::ProcessDelayedDestroys() {
    if (delayedDestroys.empty()) return;
    std::vector<DelayedDestroy> due;
    std::erase_if(delayedDestroys, [&](const DelayedDestroy& d) {
        if (!d.object) return true;
        if (Time::time < d.at) return false;
        due.push_back(d);
        return true;
    });
    for (auto& d : due)
        if (Object* o = d.object.Get()) QueueDestroy(o, 0.0f);
}

void Engine::ProcessDestroyQueue() {
    // OnDestroy may queue more destroys; they run in this same pass.
    while (!destroyQueue.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(destroyQueue);
        for (auto& r : batch)
            if (Object* o = r.Get()) DestroyNow(o);
    }
}

void Engine::DestroyNow(Object* o) {
    if (!o || !o->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyGameObjectNow(go, true);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        DestroyComponentNow(c);
    } else {
        // Data assets and other plain objects: only their handles go.
        o->MarkDestroyed();
    }
}

void Engine::DestroyComponentNow(Component* c) {
    if (!c->IsAlive() || c->destroying) return;
    if (!SKYSTILT_ASSERT(dynamic_cast<Transform*>(c) == nullptr,
                         "Can't destroy Transform component of '{0}'; destroy the object instead",
                         c->GetGameObject().GetName())) {
        c->destroyQueued = false;
        return;
    }
    // From here on its own callbacks can't destroy, re-enable or restart it.
    c->destroying = true;
    c->destroyQueued = true;
    sequences.StopAll(*c);
    if (c->enableCalled) {
        c->enableCalled = false;
        UpdateLive(c);
        c->OnDisable();
    }
    if (c->awoken) c->OnDestroy();
    sequences.StopAll(*c);
    UnregisterComponent(c);
    c->MarkDestroyed();
    // The owning object may be in the middle of its own destruction: let it finish with this one.
    GameObject& go = c->GetGameObject();
    if (go.destroying) return;
    for (auto& owned : go.components) {
        if (owned.get() == c) {
            graveyard.push_back(std::move(owned));
            break;
        }
    }
    std::erase_if(go.components, [](const std::unique_ptr<Component>& p) { return !p; });
}

void Engine::DestroyGameObjectNow(GameObject* go, bool detach) {
    if (!go->IsAlive() || go->destroying) return;
    go->destroying = true;
    go->destroyQueued = true;
    // 1. Leave the active hierarchy: OnDisable for the whole subtree, their sequences stopped.
    //    (Nothing happens if it was already inactive, or this runs from its own deactivation.)
    if (go->activeInHierarchy) go->UpdateActiveInHierarchy(false);
    // 2. Children first. Callbacks may parent new objects here; they go too.
    auto destroyChildren = [this, go] {
        for (int pass = 0; pass < 16; ++pass) {
            std::vector<Transform*> kids;
            for (Transform* child : go->transform->children)
                if (child->IsAlive()) kids.push_back(child);
            if (kids.empty()) return;
            for (Transform* child : kids)
                if (child->IsAlive() && child->parent == go->transform)
                    DestroyGameObjectNow(&child->GetGameObject(), false);
        }
        Log::Error("'{0}' keeps getting new children while being destroyed", go->GetName());
    };
    destroyChildren();
    // 3. Own components: OnDisable for any still enabled (destroyed from inside its deactivation),
    //    then OnDestroy. Callbacks may destroy siblings or add components: walk snapshots.
    ScratchList<Component*> snapshot;
    go->ComponentSnapshot(snapshot.list);
    for (Component* c : snapshot.list) {
        if (!c->IsAlive() || c->destroying) continue;
        sequences.StopAll(*c);
        if (c->enableCalled) {
            c->enableCalled = false;
            UpdateLive(c);
            c->OnDisable();
        }
    }
    go->ComponentSnapshot(snapshot.list);
    for (Component* c : snapshot.list) {
        if (!c->IsAlive() || c->destroying) continue;
        c->destroying = true;
        sequences.StopAll(*c);
        if (c->awoken) c->OnDestroy();
    }
    destroyChildren();
    // 4. No callbacks from here on: release handles, unlink, hand the memory to the graveyard.
    //    Components destroyed one by one during the callbacks above are still listed and go with it.
    for (std::size_t i = 0; i < go->components.size(); ++i) {
        Component* c = go->components[i].get();
        if (!c) continue;
        c->destroying = true;
        c->enableCalled = false;
        UpdateLive(c);
        sequences.StopAll(*c);
        UnregisterComponent(c);
        c->MarkDestroyed();
    }
    Transform* t = go->transform;
    if (detach) {
        if (t->parent) {
            std::erase(t->parent->children, t);
            t->parent = nullptr;
        } else if (go->scene) {
            go->scene->RemoveRoot(go);
        }
    }
    t->children.clear();
    go->MarkDestroyed();
    if (go->scene)
        if (auto owned = go->scene->Release(go)) graveyard.push_back(std::move(owned));
}

void Engine::FreeGraveyard() {
    // Freeing may run destructors that destroy more; loop until quiet.
    while (!graveyard.empty() || !graveyardScenes.empty()) {
        auto objects = std::move(graveyard);
        graveyard.clear();
        objects.clear();
        auto oldScenes = std::move(graveyardScenes);
        graveyardScenes.clear();
        oldScenes.clear();
    }
}

void Engine::CompactComponents() {
    if (removedComponents < 64 && removedComponents * 4 < components.size()) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < components.size(); ++r) {
        if (!components[r]) continue;
        components[r]->updateIndex = w;
        unusedHooks[w] = unusedHooks[r];
        components[w++] = components[r];
    }
    components.resize(w);
    unusedHooks.resize(w);
    removedComponents = 0;
    TableChanged();
}

}  // namespace engine
