#pragma once
// Shared test harness: EngineFixture gives each test a fresh headless engine, a temporary data
// folder, a captured log and every registered static reset; ScratchDir is a temporary folder;
// PhaseRecorder and Probe let a test assert the order of lifecycle calls and engine phases frame by frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::test {

/// A fresh folder "<prefix>-XXXXXX" under the system's temporary folder, removed with everything in it when the
/// object goes (even after a test took away its own rights to it).
class ScratchDir {
public:
    explicit ScratchDir(const std::string& prefix = "skystilt-test");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path; }
    std::filesystem::path File(const std::string& name) const { return path / name; }
    /// Writes `text` to `relative` below the folder, making the folders on the way.
    void Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path;
};

/// A process-wide value that a registered static reset puts back: `change` moves it off its start value,
/// `atStart` says whether it is at it.
struct ResetCase {
    const char* owner;
    std::function<void()> change;
    std::function<bool()> atStart;
};

/// For each case: changes the value, checks that it moved, runs StaticResets::ResetAll() and checks it is back.
void ExpectResetsRestore(const std::vector<ResetCase>& cases);

/// Collects every log line written while it lives.
class CapturedLog {
public:
    struct Line {
        Log::Level level;
        std::string message;
    };
    CapturedLog();
    ~CapturedLog();
    CapturedLog(const CapturedLog&) = delete;
    CapturedLog& operator=(const CapturedLog&) = delete;

    bool Has(Log::Level level, std::string_view substring) const;
    std::size_t Count(Log::Level level) const;
    std::vector<Line> Lines() const;
    /// Every line as "[level] message", one per line (for failure messages).
    std::string Dump() const;
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<Line> lines;
    int sinkId = 0;
};

/// An ordered record of named events, each tagged with the frame (Time::frameCount) it happened in.
class PhaseRecorder {
public:
    struct Entry {
        int64_t frame;
        std::string event;
    };
    void Add(std::string event);
    /// Also records the engine's phases as "#Update", "#Sequences", ... (replaces its phase observer).
    void TrackPhases(Engine& engine);
    /// Events of one frame, in order.
    std::vector<std::string> Frame(int64_t frame) const;
    /// All events, in order; with a prefix, only those starting with it ("a." for one probe).
    std::vector<std::string> Events(std::string_view prefix = {}) const;
    const std::vector<Entry>& Entries() const { return entries; }
    void Clear() { entries.clear(); }

private:
    std::vector<Entry> entries;
};

/// A component that records each lifecycle hook as "<label>.<Hook>" and then runs the action set
/// for that hook, if any: probe->on["Update"] = [&] { ... }.
class Probe : public Component {
public:
    Probe(PhaseRecorder& recorder, std::string label) : rec(&recorder), label(std::move(label)) {}
    std::map<std::string, std::function<void()>> on;
    const std::string& Label() const { return label; }

    void Awake() override { Hit("Awake"); }
    void OnEnable() override { Hit("OnEnable"); }
    void Start() override { Hit("Start"); }
    void FixedUpdate() override { Hit("FixedUpdate"); }
    void Update() override { Hit("Update"); }
    void LateUpdate() override { Hit("LateUpdate"); }
    void OnDisable() override { Hit("OnDisable"); }
    void OnDestroy() override { Hit("OnDestroy"); }

private:
    void Hit(const char* hook);
    PhaseRecorder* rec;
    std::string label;
};

/// A fresh headless engine per test, with a temporary data folder, the log captured and its
/// standard-error output off, and the shared random generator seeded with 0. Every registered static
/// reset (StaticResets) runs before the engine is made and again before it goes, while the objects the
/// statics may still point at stand.
class EngineFixture : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    Engine& GetEngine() { return *engine; }
    /// Replaces the engine with a fresh one (clock back at frame 0); the log and data folder stay.
    void RestartEngine();
    const std::filesystem::path& DataPath() const { return dataDir->Path(); }

    void RunFrames(int count) { engine->RunFrames(count); }
    void RunFixedSteps(int count) { engine->RunFixedSteps(count); }
    bool RunUntil(const std::function<bool()>& predicate, float maxSeconds) {
        return engine->RunUntil(predicate, maxSeconds);
    }

    bool HasLog(Log::Level level, std::string_view substring) const { return log->Has(level, substring); }
    std::size_t CountLog(Log::Level level) const { return log->Count(level); }
    std::string LogDump() const { return log->Dump(); }
    std::vector<CapturedLog::Line> LogLines() const { return log->Lines(); }
    void ClearLog() { log->Clear(); }

    /// A probe labelled `label` on `go`, recording into `recorder`.
    Probe* AddProbe(GameObject* go, const std::string& label);

    PhaseRecorder recorder;

private:
    std::unique_ptr<CapturedLog> log;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<ScratchDir> dataDir;
};

}  // namespace engine::test
