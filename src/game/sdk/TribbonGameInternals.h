/*
 * Holds four switches bound to JSON members of the same names; without a document the three ad
 * formats are on and the gdpr switch is off.
 */
#pragma once
// "internals" of the remote configuration: switches of the consent and ad features.
#include "engine/core/Reflect.h"

class TribbonGameInternals {
public:
    bool gdpr_enabled = false;
    bool banner_enabled = true;
    bool interstitial_enabled = true;
    bool rewarded_enabled = true;

    static void Reflect(engine::Reflector<TribbonGameInternals>& r) {
        r.Field("gdpr_enabled", &TribbonGameInternals::gdpr_enabled);
        r.Field("banner_enabled", &TribbonGameInternals::banner_enabled);
        r.Field("interstitial_enabled", &TribbonGameInternals::interstitial_enabled);
        r.Field("rewarded_enabled", &TribbonGameInternals::rewarded_enabled);
    }
};
