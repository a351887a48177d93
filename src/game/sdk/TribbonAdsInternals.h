/*
 * Holds three strings, empty by default, and binds each to the JSON member of the same name, so
 * changing a key here breaks the match with the document.
 */
#pragma once
// "ad_internals" of the remote configuration: ad placement identifiers.
#include <string>

#include "engine/core/Reflect.h"

class TribbonAdsInternals {
public:
    std::string banner_id;
    std::string interstitial_id;
    std::string rewarded_id;

    static void Reflect(engine::Reflector<TribbonAdsInternals>& r) {
        r.Field("banner_id", &TribbonAdsInternals::banner_id);
        r.Field("interstitial_id", &TribbonAdsInternals::interstitial_id);
        r.Field("rewarded_id", &TribbonAdsInternals::rewarded_id);
    }
};
