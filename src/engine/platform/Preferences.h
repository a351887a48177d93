#pragma once
// Process-wide typed key-value store kept in "prefs.json" in the data folder. Reading a key as a type other
// than the one it was stored with gives the default. Main-thread use is expected; calls are thread-safe.
#include <string>
#include <string_view>

namespace engine {

class Preferences {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    /// Non-finite values are refused (logged), as JSON cannot hold them.
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    /// Writes the store atomically when it has unsaved changes; false when the write failed (logged).
    /// Call at shutdown too: setters only mark the store dirty.
    static bool Save();
    /// Replaces the store with the file's contents; a missing file gives an empty store, a broken one is
    /// logged and gives an empty store. Runs by itself on first use and after the data folder changes.
    static void Load();
    /// True when there are changes not yet saved.
    static bool IsDirty();
};

}  // namespace engine
