/*
 * Backs asset tests with an in-memory table of files: Locate and Keys answer from it, while Read
 * returns a file's bytes and notes the key and calling thread for later checks. The mutex guards
 * those notes, but Locate and Keys walk the table without it, so fill or change the table only
 * while no other thread is using the locator.
 */
#pragma once
// Test helper: an asset locator that serves files from memory and records every read.
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/AssetLocator.h"

namespace assets_test {

/// Serves files from memory and records every read (and the thread it ran on).
class MemoryLocator : public engine::AssetLocator {
public:
    struct File {
        std::string type;
        std::string bytes;
    };
    std::map<std::string, File> files;

    bool Locate(const std::string& key, std::vector<Location>& out) const override {
        auto it = files.find(key);
        if (it == files.end()) return false;
        out.push_back(Location{key, it->second.type, key, {}});
        return true;
    }
    std::vector<std::string> Keys() const override {
        std::vector<std::string> keys;
        for (const auto& [k, f] : files) keys.push_back(k);
        return keys;
    }
    std::optional<std::string> Read(const Location& location, std::string& problem) const override {
        std::lock_guard lock(mutex);
        // Noted before the lookup, so failed reads are counted too.
        reads.push_back(location.primaryKey);
        readThreads.push_back(std::this_thread::get_id());
        auto it = files.find(location.primaryKey);
        // Reached when a file was removed from the table after it had been located.
        if (it == files.end()) {
            problem = "gone";
            return std::nullopt;
        }
        return it->second.bytes;
    }
    std::vector<std::string> Reads() const {
        std::lock_guard lock(mutex);
        return reads;
    }
    std::vector<std::thread::id> ReadThreads() const {
        std::lock_guard lock(mutex);
        return readThreads;
    }
    /// How often `key` was read.
    int ReadsOf(const std::string& key) const {
        std::lock_guard lock(mutex);
        return static_cast<int>(std::count(reads.begin(), reads.end(), key));
    }

private:
    // Mutable because Read is const yet has to record. Both lists grow under one lock, so equal
    // indices describe the same read.
    mutable std::mutex mutex;
    mutable std::vector<std::string> reads;
    mutable std::vector<std::thread::id> readThreads;
};

}  // namespace assets_test
