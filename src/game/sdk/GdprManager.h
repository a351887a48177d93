#pragma once
// The player's consent flag, kept as the integer preference "GDPRConsent" (1 = given).
#include <functional>

class GdprManager {
public:
    static constexpr const char* CONSENT_KEY = "GDPRConsent";

    /// True when the preference store holds the integer 1 under "GDPRConsent".
    static bool gdprConsent();
    /// Stores 1 or 0 under "GDPRConsent" and writes the store.
    static void SaveGDPRConsent(bool consent);

    /// True once the player answered (accepted or declined).
    static bool HasAnswer();
    /// Show the consent popup (its accept button calls SaveGDPRConsent(true)).
    static void init();
    static void Initialization();
    /// At start-up: shows the popup once per run when the remote configuration enables consent and the player
    /// has not answered yet. Returns whether it asked.
    static bool AskAtStart();

    /// Set by the consent popup while it exists: opens it.
    static inline std::function<void()> showConsentPopup;
    /// Whether AskAtStart already ran in this process.
    static inline bool askedThisRun = false;
};
