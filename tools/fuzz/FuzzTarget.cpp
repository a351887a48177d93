/*
 * Keeps the list of fuzz targets and the one engine they share. Targets add themselves during
 * static initialisation, and the program's entry code then calls Prepare before running one of
 * them. SharedEngine dereferences the pointer Prepare sets, so it must not be called earlier.
 */
#include "FuzzTarget.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace fuzz {
namespace {

// A function-local static is built on first use, so registration works whatever order the source
// files' static initialisers run in.
std::vector<Target>& Registry() {
    static std::vector<Target> targets;
    return targets;
}

engine::Engine* engineInstance = nullptr;

}  // namespace

// The result exists so that a static variable's initialiser can make the call.
bool RegisterTarget(const char* name, TargetFunction run) {
    Registry().push_back({name, run});
    return true;
}

const std::vector<Target>& Targets() { return Registry(); }

void Prepare() {
    if (engineInstance != nullptr) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "skystilt-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    // Folders, logging and the headless flag are set before the engine is constructed, so they are
    // already in place when it starts.
    engine::DataFolder::SetPath(pattern);
    engine::DataFolder::SetContentPath(std::filesystem::path(SKYSTILT_SOURCE_DIR) / "content");
    engine::Log::SetStderrEnabled(std::getenv("SKYSTILT_FUZZ_LOG") != nullptr);
    engine::Application::headless = true;
    engine::Engine::Settings settings;
    settings.headless = true;
    // Lives for the whole process: the fuzzer never returns from its loop.
    engineInstance = new engine::Engine(settings);
    if (!engine::AssetStore::Shared().Initialize(engine::DataFolder::ContentPath())) std::abort();
}

engine::Engine& SharedEngine() { return *engineInstance; }

}  // namespace fuzz
