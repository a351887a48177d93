#include "engine/platform/FileIo.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"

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

bool WriteNow(const std::filesystem::path& path, std::string_view text);

// The writer thread of write-behind: a queue of whole-file writes, done in order.
class WriteQueue {
public:
    struct Job {
        std::filesystem::path path;
        std::string text;
        std::function<void()> failed;
    };

    static WriteQueue& Shared() {
        static WriteQueue queue;
        return queue;
    }

    ~WriteQueue() { SetEnabled(false); }

    void SetEnabled(bool on) {
        if (!on) Finish();
        std::unique_lock lock(mutex);
        if (on == enabled) return;
        enabled = on;
        if (on) {
            thread = std::thread([this] { Work(); });
            return;
        }
        changed.notify_all();
        lock.unlock();
        thread.join();
    }

    /// Takes the job; false (and the job left as it is) when write-behind is off: the caller writes it.
    bool Push(Job& job) {
        std::lock_guard lock(mutex);
        if (!enabled) return false;
        auto same = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) { return j.path == job.path; });
        if (same != jobs.end())
            *same = std::move(job);
        else
            jobs.push_back(std::move(job));
        changed.notify_all();
        return true;
    }

    void Finish() {
        std::unique_lock lock(mutex);
        if (!enabled || std::this_thread::get_id() == thread.get_id()) return;
        changed.wait(lock, [&] { return jobs.empty() && !writing; });
    }

private:
    void Work() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return !jobs.empty() || !enabled; });
            if (jobs.empty()) return;
            Job job = std::move(jobs.front());
            jobs.pop_front();
            writing = true;
            lock.unlock();
            if (!WriteNow(job.path, job.text) && job.failed) job.failed();
            lock.lock();
            writing = false;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;  // not started yet
    bool writing = false;
    bool enabled = false;
    std::thread thread;
};

}  // namespace

void FileIo::WriteAtomicBehind(const std::filesystem::path& path, std::string text, std::function<void()> failed) {
    WriteQueue::Job job{path, std::move(text), std::move(failed)};
    if (WriteQueue::Shared().Push(job)) return;
    if (!WriteAtomic(job.path, job.text) && job.failed) job.failed();
}

void FileIo::SetWriteBehind(bool on) { WriteQueue::Shared().SetEnabled(on); }

void FileIo::FinishWrites() { WriteQueue::Shared().Finish(); }

std::optional<std::string> FileIo::ReadBytes(const std::filesystem::path& path, std::size_t maxBytes,
                                             std::string& problem) {
    FinishWrites();
    problem.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR) problem = "cannot open " + path.string() + ": " + ErrnoText(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        problem = path.string() + " is not a regular file";
        return std::nullopt;
    }
    auto tooLarge = [&] {
        ::close(fd);
        problem = fmt::format("{0} is larger than the {1} bytes a file of its kind may have", path.string(), maxBytes);
        return std::nullopt;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
    std::string text;
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            problem = "cannot read " + path.string() + ": " + ErrnoText(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        // Files whose size stat does not know (procfs) or that grow while read are capped here.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

std::optional<std::string> FileIo::ReadText(const std::filesystem::path& path, std::size_t maxBytes) {
    std::string problem;
    std::optional<std::string> text = ReadBytes(path, maxBytes, problem);
    if (!text && !problem.empty()) Log::Error(std::string_view(problem));
    return text;
}

std::filesystem::path FileIo::TempPathFor(const std::filesystem::path& path) {
    std::filesystem::path temp = path;
    temp += ".tmp";
    return temp;
}

bool FileIo::WriteAtomic(const std::filesystem::path& path, std::string_view text) {
    FinishWrites();
    return WriteNow(path, text);
}

namespace {

bool WriteNow(const std::filesystem::path& path, std::string_view text) {
    std::lock_guard lock(writeMutex);
    const std::filesystem::path temp = FileIo::TempPathFor(path);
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

}  // namespace

bool FileIo::CheckWritable(const std::filesystem::path& path, std::string& problem) {
    FinishWrites();
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        problem = path.string() + " is not a regular file";
        return false;
    }
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        problem = "the folder " + folder.string() + " does not exist";
        return false;
    }
    // Creating the temporary file is the step that fails on a read-only or special file system.
    const std::filesystem::path probe = TempPathFor(path);
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return true;  // another writer's temporary file: the folder takes files
        problem = "cannot create a file in " + folder.string() + ": " + ErrnoText(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool FileIo::Exists(const std::filesystem::path& path) {
    FinishWrites();
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool FileIo::Move(const std::filesystem::path& path, const std::filesystem::path& target) {
    FinishWrites();
    if (::rename(path.c_str(), target.c_str()) == 0) return true;
    Log::Error("Cannot move {0} to {1}: {2}", path.string(), target.string(), ErrnoText(errno));
    return false;
}

bool FileIo::Remove(const std::filesystem::path& path) {
    FinishWrites();
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    Log::Error("Cannot remove {0}: {1}", path.string(), ErrnoText(errno));
    return false;
}

}  // namespace engine
