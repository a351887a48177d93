// The small JSON records of the platform layer: preferences, SDK settings, the device profile and the
// SDK's own settings file.
#include "FuzzTarget.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"
#include "engine/platform/NativeBridge.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/SdkSettings.h"
#include "game/sdk/Tribbon.h"

namespace {

void Write(const char* fileName, std::string_view data) {
    FUZZ_CHECK(engine::FileIo::WriteAtomic(engine::DataFolder::File(fileName), data));
}

}  // namespace

SKYSTILT_FUZZ_TARGET(Preferences) {
    Write("prefs.json", data);
    engine::Preferences::Load();
    engine::Preferences::GetInt("key");
    engine::Preferences::GetString("key");
}

SKYSTILT_FUZZ_TARGET(PlatformSettings) {
    Write(engine::SdkSettings::FILE_NAME, data);
    engine::SdkSettings::Load();
    Write(engine::NativeBridge::PROFILE_FILE_NAME, data);
    engine::NativeBridge::LoadProfile();
    Write(Tribbon::SETTINGS_FILE_NAME, data);
    Tribbon::LoadSettings();
}
