#pragma once
// Whole-file text access with crash-safe replacement.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class FileIo {
public:
    /// Size limits for files read from outside the program; a larger file is refused as corrupt.
    static constexpr std::size_t DEFAULT_MAX_BYTES = 64u << 20;
    /// Small records: saves, settings, preferences.
    static constexpr std::size_t RECORD_MAX_BYTES = 256u << 10;

    /// The file's contents; nullopt when it is missing (quietly) or cannot be used: not a regular file
    /// (a FIFO, a device or a folder, never waited on), larger than maxBytes, or unreadable. Those are logged.
    static std::optional<std::string> ReadText(const std::filesystem::path& path,
                                               std::size_t maxBytes = DEFAULT_MAX_BYTES);
    /// As ReadText, without logging: problem says what went wrong (empty when the file is missing).
    static std::optional<std::string> ReadBytes(const std::filesystem::path& path, std::size_t maxBytes,
                                                std::string& problem);
    /// Replaces the file with text so that a crash or failure leaves either the old or the new file whole
    /// (temporary file beside it, fsync, rename, fsync of the folder). Logs and returns false on failure.
    static bool WriteAtomic(const std::filesystem::path& path, std::string_view text);
    /// WriteAtomic, on a writer thread while write-behind is on (the caller never waits for the disk), else
    /// now. Writes finish in the order asked; a queued write of the same path that has not started yet is
    /// replaced by the newer text. `failed` runs after a failed write (on the writer thread when queued).
    static void WriteAtomicBehind(const std::filesystem::path& path, std::string text,
                                  std::function<void()> failed = {});
    /// Turns write-behind on or off; off waits for the queued writes first.
    static void SetWriteBehind(bool on);
    /// Waits until every queued write has finished. Every other call here waits for them too, so a read,
    /// move or direct write never sees the file older than a write asked before it.
    static void FinishWrites();
    /// True when WriteAtomic could write path now: its folder exists and takes a new file, and nothing
    /// but a regular file sits at path. Leaves nothing behind; problem says why not.
    static bool CheckWritable(const std::filesystem::path& path, std::string& problem);
    /// The temporary file name WriteAtomic uses for path.
    static std::filesystem::path TempPathFor(const std::filesystem::path& path);
    /// True when a file (or folder) exists at path.
    static bool Exists(const std::filesystem::path& path);
    /// Moves whatever is at path to target (replacing target); logs and returns false on failure.
    static bool Move(const std::filesystem::path& path, const std::filesystem::path& target);
    /// Removes the file; true when it is gone afterwards (a missing file is not an error).
    static bool Remove(const std::filesystem::path& path);
};

}  // namespace engine
