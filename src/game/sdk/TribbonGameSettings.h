#pragma once
// "game_settings" of the remote configuration: the publisher's social, analytics and ad identifiers.
#include <string>

#include "engine/core/Reflect.h"

class TribbonGameSettings {
public:
    /// Social app identifier; non-empty starts the social SDK.
    std::string facebook_id;
    std::string facebook_name;
    /// Analytics game key; non-empty starts the analytics SDK.
    std::string ga_key;
    std::string ga_secret;
    std::string admob_id;

    static void Reflect(engine::Reflector<TribbonGameSettings>& r) {
        r.Field("facebook_id", &TribbonGameSettings::facebook_id);
        r.Field("facebook_name", &TribbonGameSettings::facebook_name);
        r.Field("ga_key", &TribbonGameSettings::ga_key);
        r.Field("ga_secret", &TribbonGameSettings::ga_secret);
        r.Field("admob_id", &TribbonGameSettings::admob_id);
    }
};
