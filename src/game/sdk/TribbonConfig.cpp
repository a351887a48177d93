/*
 * Passes the identifier getters on to the SDK settings and start-up on to Tribbon, and keeps no
 * state of its own.
 */
#include "game/sdk/TribbonConfig.h"

#include "engine/platform/SdkSettings.h"
#include "game/sdk/Tribbon.h"

const std::string& TribbonConfig::fbId() { return engine::SdkSettings::FbId(); }

const std::string& TribbonConfig::gaKey() { return engine::SdkSettings::GaKey(); }

const std::string& TribbonConfig::gaSecret() { return engine::SdkSettings::GaSecret(); }

void TribbonConfig::init() { Tribbon::Init(); }
