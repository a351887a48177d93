/*
 * Turns the settings record into JSON and back, and hands loaded values to the audio and vibration
 * services. Parsing fills a separate record that then replaces Save::settingsData, so the code
 * after a load reads that shared object and not its own members.
 */
#include "game/flow/SettingsSaveData.h"

#include <stdexcept>

#include "engine/platform/Preferences.h"
#include "game/audio/AudioManager.h"
#include "game/audio/SoundManager.h"
#include "game/flow/Save.h"
#include "game/haptics/Vibration.h"

void SettingsSaveData::Reflect(engine::Reflector<SettingsSaveData>& r) {
    r.Field("soundEnabled", &SettingsSaveData::soundEnabled);
    r.Field("musicEnabled", &SettingsSaveData::musicEnabled);
    r.Field("vibrationsEnabled", &SettingsSaveData::vibrationsEnabled);
    r.Field("nextDisablePremiumTime", &SettingsSaveData::nextDisablePremiumTime);
    r.Field("musicVolume", &SettingsSaveData::musicVolume);
    r.Field("soundVolume", &SettingsSaveData::soundVolume);
    r.Field("language", &SettingsSaveData::language);
}

SettingsSaveData::SettingsSaveData() : SaveData("Settings.json") {}

void SettingsSaveData::Load() {
    SaveData::Load();
    // Stays valid although loading replaces the settings, because the new record is assigned into
    // the same static object. Without a file, the values already there are applied.
    const SettingsSaveData& live = ::Save::settingsData;
    AudioManager::ApplySettingsVolumes();
    if (SoundManager* sound = SoundManager::instance.Get()) {
        sound->ToggleSoundVolume(live.soundEnabled);
        sound->ToggleMusicVolume(live.musicEnabled);
    }
    Vibration::enabled = live.vibrationsEnabled;
}

// Reached from SaveData::Load as well when the file is invalid, so a broken settings file also
// clears the stored preferences.
void SettingsSaveData::Reset() {
    engine::Preferences::DeleteAll();
    engine::Preferences::Save();
    ::Save::settingsData = SettingsSaveData();
    ::Save::settingsData.Save();
}

int SettingsSaveData::ApplyDataString(const std::string& dataString) {
    engine::Json doc;
    // Blank text skips the parser and leaves doc null, so the object test below rejects an empty
    // file with the same error as a JSON array or number.
    if (dataString.find_first_not_of(" \t\r\n") != std::string::npos) doc = engine::Json::parse(dataString);
    if (!doc.is_object()) throw std::runtime_error("Unable to read settingsSaveData json");
    // Filled apart from the live record, so an exception while reading leaves the current settings
    // untouched.
    SettingsSaveData record;
    const int unusable = engine::RecordJson::Read(doc, record, "Settings.json");
    ::Save::settingsData = std::move(record);
    return unusable;
}

std::string SettingsSaveData::ToJsonText() const { return engine::RecordJson::Write(*this).dump(); }
