#pragma once
// "ad_config" of the remote configuration.
#include "engine/core/Reflect.h"

class TribbonAdsConfig {
public:
    bool test_ads = false;

    static void Reflect(engine::Reflector<TribbonAdsConfig>& r) { r.Field("test_ads", &TribbonAdsConfig::test_ads); }
};
