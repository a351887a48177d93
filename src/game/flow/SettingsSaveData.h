#pragma once
// The player's settings record, kept in "Settings.json".
#include <string>

#include "engine/core/Reflect.h"
#include "game/flow/SaveData.h"

class SettingsSaveData : public SaveData {
public:
    SettingsSaveData();

    /// Loads, then applies the loaded switches to the sound manager and the vibration service.
    void Load() override;
    /// Also clears every stored preference (including the consent flag).
    void Reset() override;
    int ApplyDataString(const std::string& dataString) override;

    bool soundEnabled = true;
    bool musicEnabled = true;
    bool vibrationsEnabled = false;
    int nextDisablePremiumTime = 0;
    /// Language the player picked in the settings ("german"); empty follows the system language.
    std::string language;
    /// Volumes of the settings sliders, 0..1 (files written before the sliders existed load as full volume).
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;

    static void Reflect(engine::Reflector<SettingsSaveData>& r);

protected:
    std::string ToJsonText() const override;
};
