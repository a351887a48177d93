#include "engine/platform/SdkSettings.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/HttpClient.h"

namespace engine {
namespace {

struct Field {
    const char* key;
    const char* envName;
    std::string SdkSettings::Values::*member;
};

constexpr Field FIELDS[] = {
    {"configServer", "SKYSTILT_CONFIG_SERVER", &SdkSettings::Values::configServer},
    {"appToken", "SKYSTILT_APP_TOKEN", &SdkSettings::Values::appToken},
    {"fbId", "SKYSTILT_FB_ID", &SdkSettings::Values::fbId},
    {"gaKey", "SKYSTILT_GA_KEY", &SdkSettings::Values::gaKey},
    {"gaSecret", "SKYSTILT_GA_SECRET", &SdkSettings::Values::gaSecret},
};

struct SettingsState {
    std::recursive_mutex mutex;
    SdkSettings::Values values;
    std::uint64_t loadedGeneration = 0;
};

SettingsState& State() {
    static SettingsState state;
    return state;
}

void ReadFile(SdkSettings::Values& values) {
    const auto path = DataFolder::File(SdkSettings::FILE_NAME);
    std::optional<std::string> text = FileIo::ReadText(path, FileIo::RECORD_MAX_BYTES);
    if (!text) return;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        Log::Warning("{0} holds secrets but is readable by other users; restrict it (chmod 600)", path.string());
    }
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("{0} is not a JSON object; ignoring it", path.string());
        return;
    }
    for (const Field& f : FIELDS) {
        auto it = doc.find(f.key);
        if (it == doc.end() || it->is_null()) continue;
        if (!it->is_string()) {
            Log::Warning("{0}: member {1} is not a string; ignoring it", path.string(), f.key);
            continue;
        }
        values.*f.member = it->get<std::string>();
    }
}

void Apply(SettingsState& s, SdkSettings::Values values) {
    if (!values.configServer.empty()) {
        std::string reason;
        if (!HttpClient::IsAllowedUrl(values.configServer, &reason)) {
            Log::Warning("SDK setting configServer is not usable ({0}); treating it as unset", reason);
            values.configServer.clear();
        }
    }
    s.values = std::move(values);
    std::string set, unset;
    for (const Field& f : FIELDS) {
        std::string& list = (s.values.*f.member).empty() ? unset : set;
        if (!list.empty()) list += ", ";
        list += f.key;
    }
    Log::Info("SDK settings: set [{0}], unset [{1}]", set, unset);
}

}  // namespace

const SdkSettings::Values& SdkSettings::Get() {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.loadedGeneration != DataFolder::Generation()) Load();
    return s.values;
}

void SdkSettings::Load() {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    Values values;
    ReadFile(values);
    for (const Field& f : FIELDS) {
        const char* env = std::getenv(f.envName);
        if (env != nullptr && env[0] != '\0') values.*f.member = env;
    }
    Apply(s, std::move(values));
    s.loadedGeneration = DataFolder::Generation();
}

void SdkSettings::Set(Values values) {
    SettingsState& s = State();
    std::lock_guard lock(s.mutex);
    Apply(s, std::move(values));
    s.loadedGeneration = DataFolder::Generation();
}

}  // namespace engine

namespace {
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Engine, "SdkSettings",
                                                      [] { engine::SdkSettings::Set({}); });
}  // namespace
