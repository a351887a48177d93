#include "engine/platform/Preferences.h"

#include <cmath>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"

namespace engine {
namespace {

constexpr const char* FILE_NAME = "prefs.json";

using Value = std::variant<int, float, std::string>;

struct PrefsState {
    std::recursive_mutex mutex;
    std::map<std::string, Value, std::less<>> values;
    std::uint64_t loadedGeneration = 0;  // 0 = never loaded
    bool dirty = false;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

void LoadLocked(PrefsState& s) {
    s.values.clear();
    s.dirty = false;
    s.loadedGeneration = DataFolder::Generation();
    const auto path = DataFolder::File(FILE_NAME);
    std::optional<std::string> text = FileIo::ReadText(path, FileIo::RECORD_MAX_BYTES);
    if (!text) return;
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        // Kept aside: the next save would otherwise replace it with the empty store.
        auto aside = path;
        aside += ".bak";
        Log::Error("Preferences file {0} is not a JSON object; starting with empty preferences (kept as {1})",
                   path.string(), aside.string());
        FileIo::Move(path, aside);
        return;
    }
    for (auto& [key, value] : doc.items()) {
        if (value.is_number_integer() && value >= INT32_MIN && value <= INT32_MAX) {
            s.values[key] = value.get<int>();
        } else if (value.is_number_float()) {
            s.values[key] = value.get<float>();
        } else if (value.is_string()) {
            s.values[key] = value.get<std::string>();
        } else {
            Log::Warning("Preferences: ignoring entry '{0}' of unsupported type {1}", key, value.type_name());
        }
    }
}

// Loads on first use and again after the data folder moved, so each folder gets its own store.
PrefsState& Ready() {
    PrefsState& s = State();
    if (s.loadedGeneration != DataFolder::Generation()) {
        if (s.dirty && s.loadedGeneration != 0) {
            Log::Warning("Preferences: data folder changed with unsaved preferences; they are dropped");
        }
        LoadLocked(s);
    }
    return s;
}

template <class T>
T GetTyped(std::string_view key, T defaultValue) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    Ready();
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

void SetValue(std::string_view key, Value value) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    Ready();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        s.values.emplace(std::string(key), std::move(value));
    }
    s.dirty = true;
}

}  // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) { return GetTyped<int>(key, defaultValue); }

void Preferences::SetInt(std::string_view key, int value) { SetValue(key, value); }

float Preferences::GetFloat(std::string_view key, float defaultValue) { return GetTyped<float>(key, defaultValue); }

void Preferences::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Error("Preferences: refusing non-finite float for key '{0}'", key);
        return;
    }
    SetValue(key, value);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    return GetTyped<std::string>(key, std::string(defaultValue));
}

void Preferences::SetString(std::string_view key, std::string_view value) { SetValue(key, std::string(value)); }

bool Preferences::HasKey(std::string_view key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return Ready().values.contains(key);
}

void Preferences::DeleteKey(std::string_view key) {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    auto it = Ready().values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

void Preferences::DeleteAll() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    Ready();
    if (s.values.empty() && !FileIo::Exists(DataFolder::File(FILE_NAME))) return;
    s.values.clear();
    s.dirty = true;
}

bool Preferences::Save() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    Ready();
    if (!s.dirty) return true;
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    for (const auto& entry : s.values) {
        const auto& key = entry.first;  // a named variable: lambdas may not capture structured bindings in clang 14
        std::visit([&doc, &key](const auto& v) { doc[key] = v; }, entry.second);
    }
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!FileIo::WriteAtomic(DataFolder::File(FILE_NAME), text)) return false;
    s.dirty = false;
    return true;
}

void Preferences::Load() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    LoadLocked(s);
}

bool Preferences::IsDirty() {
    PrefsState& s = State();
    std::lock_guard lock(s.mutex);
    return s.dirty;
}

}  // namespace engine
