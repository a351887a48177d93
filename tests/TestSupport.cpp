/*
 * Implements the shared test harness. EngineFixture::SetUp builds the environment in order:
 * scratch data folder, static resets, log capture, seeded generator, then the engine; TearDown
 * takes it apart around the engine's shutdown. During a test, probes and the engine's phase
 * observer feed one PhaseRecorder, so their events form a single ordered list, while CapturedLog
 * gathers log lines through a sink under a mutex.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Random.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Time.h"
#include "engine/platform/DataFolder.h"

namespace engine::test {

ScratchDir::ScratchDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the X characters in place, so afterwards pattern holds the real folder
    // name.
    if (::mkdtemp(pattern.data()))
        path = pattern;
    else
        ADD_FAILURE() << "could not make a scratch folder " << pattern;
}

ScratchDir::~ScratchDir() {
    // The path stays empty when the folder could not be made, and then there is nothing to remove.
    if (path.empty()) return;
    std::error_code ec;
    // Gives the owner back the rights that removal needs. The error_code overloads report failure
    // through ec instead of throwing from a destructor.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path, ec);
}

void ScratchDir::Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path file = path / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

void ExpectResetsRestore(const std::vector<ResetCase>& cases) {
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.owner);
        c.change();
        // Without this check, a change that had no effect would let the final check pass even if
        // no reset restored the value.
        EXPECT_FALSE(c.atStart());
        StaticResets::ResetAll();
        EXPECT_TRUE(c.atStart());
    }
}

CapturedLog::CapturedLog() {
    sinkId = Log::AddSink([this](Log::Level level, std::string_view message) {
        std::lock_guard lock(mutex);
        lines.push_back({level, std::string(message)});
    });
}

// The sink captures this, so it has to be gone before the lines and the mutex are destroyed.
CapturedLog::~CapturedLog() { Log::RemoveSink(sinkId); }

bool CapturedLog::Has(Log::Level level, std::string_view substring) const {
    std::lock_guard lock(mutex);
    for (const Line& l : lines)
        if (l.level == level && l.message.find(substring) != std::string::npos) return true;
    return false;
}

std::size_t CapturedLog::Count(Log::Level level) const {
    std::lock_guard lock(mutex);
    std::size_t n = 0;
    for (const Line& l : lines) n += l.level == level;
    return n;
}

std::vector<CapturedLog::Line> CapturedLog::Lines() const {
    std::lock_guard lock(mutex);
    // The copy is made while the lock is held, so callers can walk it while new lines arrive.
    return lines;
}

std::string CapturedLog::Dump() const {
    std::lock_guard lock(mutex);
    std::string out;
    for (const Line& l : lines) out += std::string("[") + Log::LevelName(l.level) + "] " + l.message + "\n";
    return out;
}

void CapturedLog::Clear() {
    std::lock_guard lock(mutex);
    lines.clear();
}

void PhaseRecorder::Add(std::string event) { entries.push_back({Time::frameCount, std::move(event)}); }

void PhaseRecorder::TrackPhases(Engine& engine) {
    // Indexed by the numeric value of Engine::Phase, so the order here must follow that enum.
    static const char* const NAMES[] = {"#Time",           "#Input",  "#FixedUpdate", "#Physics",
                                        "#FixedSequences", "#Update", "#Sequences",   "#Async",
                                        "#LateUpdate",     "#Render", "#EndOfFrame",  "#Destroy"};
    // The observer captures this recorder, which must outlive the engine's use of it.
    engine.phaseObserver = [this](Engine::Phase p) { Add(NAMES[static_cast<int>(p)]); };
}

std::vector<std::string> PhaseRecorder::Frame(int64_t frame) const {
    std::vector<std::string> out;
    for (const Entry& e : entries)
        if (e.frame == frame) out.push_back(e.event);
    return out;
}

std::vector<std::string> PhaseRecorder::Events(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const Entry& e : entries)
        if (e.event.starts_with(prefix)) out.push_back(e.event);
    return out;
}

void Probe::Hit(const char* hook) {
    // Recorded before the action runs, so whatever the action records comes after the hook itself.
    rec->Add(label + "." + hook);
    auto it = on.find(hook);
    // An empty std::function is skipped, because calling one throws.
    if (it != on.end() && it->second) it->second();
}

void EngineFixture::SetUp() {
    dataDir = std::make_unique<ScratchDir>();
    // A failed ASSERT returns from SetUp at once, so no engine is made without a data folder.
    ASSERT_FALSE(dataDir->Path().empty());
    DataFolder::SetPath(dataDir->Path());

    Log::SetStderrEnabled(false);
    StaticResets::ResetAll();
    log = std::make_unique<CapturedLog>();
    Application::headless = true;
    Random::Shared().InitState(0);
    engine = std::make_unique<Engine>(Engine::Settings{});
}

void EngineFixture::TearDown() {
    // Runs while the engine still exists, since statics may point at its objects.
    StaticResets::ResetAll();
    // The engine goes first: its shutdown runs OnDisable/OnDestroy, which may still record or log.
    engine.reset();
    log.reset();
    Log::SetStderrEnabled(true);
    // The data folder setting is cleared before the folder itself is deleted.
    DataFolder::SetPath({});
    dataDir.reset();
}

void EngineFixture::RestartEngine() {
    // Destroyed explicitly first; assigning alone would construct the new engine while the old one
    // still existed.
    engine.reset();
    MainThread::Clear();
    engine = std::make_unique<Engine>(Engine::Settings{});
}

Probe* EngineFixture::AddProbe(GameObject* go, const std::string& label) {
    return go->AddComponent<Probe>(recorder, label);
}

}  // namespace engine::test
