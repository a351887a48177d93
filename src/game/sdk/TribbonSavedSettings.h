#pragma once
// The SDK's persisted settings, kept in "TribbonSettings.json" in the data folder.
#include <string>

#include "engine/core/Reflect.h"

class TribbonSavedSettings {
public:
    /// Generated once from the device's unique identifier.
    std::string deviceId;
    /// Level number of the last level start.
    int level = 0;
    /// Stage number of the last stage start.
    int stage = 0;

    static void Reflect(engine::Reflector<TribbonSavedSettings>& r) {
        r.Field("deviceId", &TribbonSavedSettings::deviceId);
        r.Field("level", &TribbonSavedSettings::level);
        r.Field("stage", &TribbonSavedSettings::stage);
    }
};
