#pragma once
// Whole-file text access with crash-safe replacement.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class FileIo {
public:
    /// The file's contents; nullopt when it is missing or unreadable (the latter is logged).
    static std::optional<std::string> ReadText(const std::filesystem::path& path);
    /// Replaces the file with text so that a crash or failure leaves either the old or the new file whole
    /// (temporary file beside it, fsync, rename, fsync of the folder). Logs and returns false on failure.
    static bool WriteAtomic(const std::filesystem::path& path, std::string_view text);
    /// The temporary file name WriteAtomic uses for path.
    static std::filesystem::path TempPathFor(const std::filesystem::path& path);
    /// True when a file (or folder) exists at path.
    static bool Exists(const std::filesystem::path& path);
    /// Removes the file; true when it is gone afterwards (a missing file is not an error).
    static bool Remove(const std::filesystem::path& path);
};

}  // namespace engine
