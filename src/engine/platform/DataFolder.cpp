#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "BuildInfo.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct FolderState {
    std::mutex mutex;
    std::filesystem::path dataOverride;
    std::filesystem::path contentOverride;
    std::filesystem::path ensuredPath;  // the data folder last made sure to exist
    std::uint64_t generation = 1;
};

FolderState& State() {
    static FolderState state;
    return state;
}

std::filesystem::path DefaultDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // XDG says relative values are invalid and must be ignored.
    if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "skystilt";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / ".local/share/skystilt";
    return std::filesystem::current_path() / ".skystilt-data";
}

std::filesystem::path ExecutableDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

std::filesystem::path DataFolder::Path() {
    FolderState& s = State();
    std::filesystem::path path;
    bool needsCheck = false;
    {
        std::lock_guard lock(s.mutex);
        path = s.dataOverride.empty() ? DefaultDataPath() : s.dataOverride;
        needsCheck = path != s.ensuredPath;
    }
    if (needsCheck) {
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        if (ec || !std::filesystem::is_directory(path, ec)) {
            Log::Error("Data folder {0} could not be created: {1}", path.string(),
                       ec ? ec.message() : std::string("not a directory"));
        } else {
            std::lock_guard lock(s.mutex);
            s.ensuredPath = path;
        }
    }
    return path;
}

std::filesystem::path DataFolder::File(std::string_view name) {
    std::filesystem::path file(name);
    if (name.empty() || file.has_parent_path() || name == "." || name == "..") {
        Log::Error("Refusing data file name '{0}': not a plain file name", name);
        return Path() / "invalid-name";
    }
    return Path() / file;
}

void DataFolder::SetPath(const std::filesystem::path& path) {
    FolderState& s = State();
    std::lock_guard lock(s.mutex);
    std::error_code ec;
    s.dataOverride = path.empty() ? path : std::filesystem::absolute(path, ec);
    s.ensuredPath.clear();
    s.generation++;
}

std::uint64_t DataFolder::Generation() {
    FolderState& s = State();
    std::lock_guard lock(s.mutex);
    return s.generation;
}

std::filesystem::path DataFolder::ContentPath() {
    FolderState& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (!s.contentOverride.empty()) return s.contentOverride;
    }
    std::error_code ec;
    std::filesystem::path besideExe = ExecutableDir() / "content";
    if (!besideExe.parent_path().empty() && std::filesystem::is_directory(besideExe, ec)) return besideExe;
    return std::filesystem::path(build::SOURCE_DIR) / "content";
}

void DataFolder::SetContentPath(const std::filesystem::path& path) {
    FolderState& s = State();
    std::lock_guard lock(s.mutex);
    std::error_code ec;
    s.contentOverride = path.empty() ? path : std::filesystem::absolute(path, ec);
}

}  // namespace engine
