#include "engine/platform/FileIo.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

namespace engine {
namespace {

// Serialises writers in this process: they share one temporary name per target file.
std::mutex writeMutex;

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

bool WriteAll(int fd, std::string_view text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::optional<std::string> FileIo::ReadText(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) Log::Error("Cannot open {0}: {1}", path.string(), ErrnoText(errno));
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Log::Error("Cannot read {0}: {1}", path.string(), ErrnoText(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

std::filesystem::path FileIo::TempPathFor(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    return temp;
}

bool FileIo::WriteAtomic(const std::filesystem::path& path, std::string_view text) {
    std::lock_guard lock(writeMutex);
    const std::filesystem::path temp = TempPathFor(path);
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";

    auto fail = [&](const char* step, int err, bool removeTemp) {
        if (removeTemp) ::unlink(temp.c_str());
        Log::Error("Saving {0} failed ({1}: {2}); the previous file is unchanged", path.string(), step, ErrnoText(err));
        return false;
    };

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("create temporary file", errno, false);
    if (!WriteAll(fd, text)) {
        int err = errno;
        ::close(fd);
        return fail("write", err, true);
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        return fail("fsync", err, true);
    }
    if (::close(fd) != 0) return fail("close", errno, true);
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename", errno, true);

    // The new file is in place; syncing the folder makes the rename itself durable.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        if (::fsync(dirFd) != 0 && errno != EINVAL) {
            Log::Warning("Saved {0}, but syncing its folder failed: {1}", path.string(), ErrnoText(errno));
        }
        ::close(dirFd);
    }
    return true;
}

bool FileIo::Exists(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool FileIo::Remove(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    Log::Error("Cannot remove {0}: {1}", path.string(), ErrnoText(errno));
    return false;
}

}  // namespace engine
