#pragma once
// Log sink that mirrors every log line into "skystilt.log" in the data folder.
#include <filesystem>

namespace engine {

class LogFile {
public:
    static constexpr const char* FILE_NAME = "skystilt.log";
    static constexpr const char* PREVIOUS_FILE_NAME = "skystilt.prev.log";

    /// Keeps the last launch's log as skystilt.prev.log, starts a fresh skystilt.log and subscribes to the
    /// log; each line is flushed as it is written. False (logged) when the file cannot be opened.
    static bool Open();
    /// Unsubscribes and closes the file; safe to call when not open.
    static void Close();
    static bool IsOpen();
    /// The file being written, or empty when closed.
    static std::filesystem::path CurrentPath();
};

}  // namespace engine
