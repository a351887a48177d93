#pragma once
// Shared set-up of the pooling, sound and effect tests: a headless engine with a pooling object that has
// run its first frame, and helpers to read the pool.
#include <algorithm>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/assets/ObjectPooling.h"
#include "game/audio/AudioManager.h"

namespace feedback_test {

class PoolFixture : public engine::test::EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        AudioManager::SetMute(false);
        poolingObject = engine::GameObject::Create("ObjectPooling");
        pooling = poolingObject->AddComponent<ObjectPooling>();
        RunFrames(1);
    }
    void TearDown() override {
        engine::Time::timeScale = 1.0f;
        AudioManager::SetMute(false);
        EngineFixture::TearDown();
    }

    bool IsFree(const PooledObject* object) const {
        return std::any_of(pooling->availableObjects.begin(), pooling->availableObjects.end(),
                           [object](const engine::Ref<PooledObject>& r) { return r.Get() == object; });
    }
    template <class T>
    int FreeOf() const {
        return static_cast<int>(
            std::count_if(pooling->availableObjects.begin(), pooling->availableObjects.end(),
                          [](const engine::Ref<PooledObject>& r) { return dynamic_cast<T*>(r.Get()); }));
    }

    /// A silent clip of `seconds` at 1 kHz.
    engine::AudioClip* MakeClip(float seconds, const std::string& name = "clip") {
        clips.push_back(engine::AudioClip::Create(name, static_cast<int>(seconds * 1000.0f), 1, 1000));
        return clips.back().get();
    }

    /// Runs frames until `done` or `maxSeconds` of real time; returns the real time it took (-1 if never).
    double RealSecondsUntil(const std::function<bool()>& done, double maxSeconds) {
        const double start = engine::Time::realtimeSinceStartup;
        while (engine::Time::realtimeSinceStartup - start < maxSeconds) {
            if (done()) return engine::Time::realtimeSinceStartup - start;
            RunFrames(1);
        }
        return done() ? engine::Time::realtimeSinceStartup - start : -1.0;
    }

    engine::GameObject* poolingObject = nullptr;
    ObjectPooling* pooling = nullptr;
    std::vector<std::unique_ptr<engine::AudioClip>> clips;
};

}  // namespace feedback_test
