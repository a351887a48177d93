#include "engine/platform/LogFile.h"

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace engine {
namespace {

struct LogFileState {
    std::mutex mutex;  // guards file; never held while calling into Log (its sinks run under Log's lock)
    std::FILE* file = nullptr;
    std::filesystem::path path;
    int sinkId = 0;
};

LogFileState& State() {
    static LogFileState state;
    return state;
}

void WriteLine(Log::Level level, std::string_view message) {
    LogFileState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file == nullptr) return;
    std::fprintf(s.file, "[%s] %.*s\n", Log::LevelName(level), static_cast<int>(message.size()), message.data());
    std::fflush(s.file);
}

}  // namespace

bool LogFile::Open() {
    Close();
    const std::filesystem::path path = DataFolder::File(FILE_NAME);
    const std::filesystem::path previous = DataFolder::File(PREVIOUS_FILE_NAME);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::filesystem::rename(path, previous, ec);
        if (ec) Log::Warning("Could not keep the previous log as {0}: {1}", previous.string(), ec.message());
    }
    std::FILE* file = std::fopen(path.c_str(), "we");
    if (file == nullptr) {
        Log::Error("Cannot open log file {0}: {1}", path.string(),
                   std::error_code(errno, std::generic_category()).message());
        return false;
    }
    LogFileState& s = State();
    {
        std::lock_guard lock(s.mutex);
        s.file = file;
        s.path = path;
    }
    s.sinkId = Log::AddSink(WriteLine);
    return true;
}

void LogFile::Close() {
    LogFileState& s = State();
    if (s.sinkId != 0) {
        Log::RemoveSink(s.sinkId);
        s.sinkId = 0;
    }
    std::lock_guard lock(s.mutex);
    if (s.file != nullptr) std::fclose(s.file);
    s.file = nullptr;
    s.path.clear();
}

bool LogFile::IsOpen() {
    LogFileState& s = State();
    std::lock_guard lock(s.mutex);
    return s.file != nullptr;
}

std::filesystem::path LogFile::CurrentPath() {
    LogFileState& s = State();
    std::lock_guard lock(s.mutex);
    return s.path;
}

}  // namespace engine
