/*
 * Stores the player's consent and asks for it when needed: AskAtStart checks the conditions, then
 * goes through init to Initialization, which calls the opener registered by the popup.
 */
#include "game/sdk/GdprManager.h"

#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "engine/platform/Preferences.h"
#include "game/sdk/TribbonRemoteConfig.h"

// A missing key reads as 0, so a refusal and no answer both give false; HasAnswer tells them
// apart.
bool GdprManager::gdprConsent() { return engine::Preferences::GetInt(CONSENT_KEY, 0) == 1; }

void GdprManager::SaveGDPRConsent(bool consent) {
    engine::Preferences::SetInt(CONSENT_KEY, consent ? 1 : 0);
    engine::Preferences::Save();
}

bool GdprManager::HasAnswer() { return engine::Preferences::HasKey(CONSENT_KEY); }

void GdprManager::init() { Initialization(); }

bool GdprManager::AskAtStart() {
    if (askedThisRun || !TribbonRemoteConfig::gameInternalSettings.gdpr_enabled || HasAnswer()) return false;
    askedThisRun = true;
    init();
    return true;
}

void GdprManager::Initialization() {
    if (!showConsentPopup) {
        engine::Log::Warning("Consent popup is not available; consent was not asked");
        return;
    }
    showConsentPopup();
}

namespace {
// The opener is dropped along with the flag, since it may refer to a popup of the previous run.
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "GdprManager", [] {
    GdprManager::askedThisRun = false;
    GdprManager::showConsentPopup = nullptr;
});
}  // namespace
