#pragma once
// Test helpers for the asset layer: reflected test types and a fixture with a fresh asset store.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "engine/assets/AssetLocator.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/MemoryLocator.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace assets_test {

class AssetsRecord : public engine::DataAsset {
    SKYSTILT_OBJECT(AssetsRecord)
public:
    std::string title = "untitled";
    int lives = 3;
    engine::Ref<AssetsRecord> next;

    bool Validate(std::string& problem) override {
        if (lives >= 0) return true;
        problem = "lives must not be negative";
        return false;
    }
    static void Reflect(engine::Reflector<AssetsRecord>& r) {
        r.Base<engine::DataAsset>();
        r.Field("title", &AssetsRecord::title);
        r.Field("lives", &AssetsRecord::lives);
        r.Field("next", &AssetsRecord::next);
    }
};

class AssetsProbe : public engine::Component {
    SKYSTILT_OBJECT(AssetsProbe)
public:
    enum class Mode : int { Idle = 0, Run = 1, Jump = 2 };
    struct Tuning {
        float gain = 1.0f;
        int steps = 2;
        engine::Ref<engine::GameObject> focus;
        static void Reflect(engine::Reflector<Tuning>& r) {
            r.Field("gain", &Tuning::gain);
            r.Field("steps", &Tuning::steps);
            r.Field("focus", &Tuning::focus);
        }
    };

    float speed = 1.5f;
    int count = 3;
    bool flag = false;
    std::string label = "probe";
    Mode mode = Mode::Idle;
    engine::Vector3 offset;
    engine::Color tint = engine::Color(1, 1, 1, 1);
    engine::Curve curve;
    std::vector<int> numbers;
    Tuning tuning;
    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::Transform> pivot;
    engine::Ref<AssetsProbe> peer;
    std::vector<engine::Ref<engine::GameObject>> list;
    engine::Ref<engine::DataAsset> data;

    // Hook bookkeeping, reset by each test.
    static inline int awakes = 0;
    static inline int enables = 0;
    bool targetSetAtAwake = false;
    bool peerSetAtAwake = false;

    void Awake() override {
        ++awakes;
        targetSetAtAwake = static_cast<bool>(target);
        peerSetAtAwake = static_cast<bool>(peer);
    }
    void OnEnable() override { ++enables; }

    static void Reflect(engine::Reflector<AssetsProbe>& r) {
        r.Base<engine::Component>();
        r.Field("speed", &AssetsProbe::speed);
        r.Field("count", &AssetsProbe::count);
        r.Field("flag", &AssetsProbe::flag);
        r.Field("label", &AssetsProbe::label);
        r.Field("mode", &AssetsProbe::mode);
        r.Field("offset", &AssetsProbe::offset);
        r.Field("tint", &AssetsProbe::tint);
        r.Field("curve", &AssetsProbe::curve);
        r.Field("numbers", &AssetsProbe::numbers);
        r.Field("tuning", &AssetsProbe::tuning);
        r.Field("target", &AssetsProbe::target);
        r.Field("pivot", &AssetsProbe::pivot);
        r.Field("peer", &AssetsProbe::peer);
        r.Field("list", &AssetsProbe::list);
        r.Field("data", &AssetsProbe::data);
    }
};

inline std::filesystem::path FixtureContent() {
    return std::filesystem::path(SKYSTILT_SOURCE_DIR) / "tests/engine/assets/fixtures/content";
}

/// Resets the probe's hook counters.
inline void ResetProbeCounters() {
    AssetsProbe::awakes = 0;
    AssetsProbe::enables = 0;
}

/// The first AssetsProbe on the object at `path` below `root` ("" for the root itself).
AssetsProbe* ProbeAt(engine::GameObject* root, const std::string& path);

/// The object at `path` below `root`.
engine::GameObject* ObjectAt(engine::GameObject* root, const std::string& path);

/// A fresh headless engine and a fresh asset store (gone before the engine) per test.
class AssetsFixture : public engine::test::EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetProbeCounters();
        store = std::make_unique<engine::AssetStore>();
    }
    void TearDown() override {
        store.reset();
        EngineFixture::TearDown();
    }
    /// Warning and error lines so far.
    std::size_t Problems() const { return CountLog(engine::Log::Level::Warning) + CountLog(engine::Log::Level::Error); }
    /// Initialises the store with the fixture content; its catalogue has two bad entries on purpose,
    /// which NewProblems() leaves out.
    void UseFixtureContent() {
        store->Initialize(FixtureContent());
        baseline = Problems();
    }
    std::size_t NewProblems() const { return Problems() - baseline; }

    std::unique_ptr<engine::AssetStore> store;
    std::size_t baseline = 0;
};

}  // namespace assets_test
