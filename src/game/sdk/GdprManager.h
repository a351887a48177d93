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

    /// Show the consent popup (its accept button calls SaveGDPRConsent(true)).
    static void init();
    static void Initialization();

    /// Set by the consent popup while it exists: opens it.
    static inline std::function<void()> showConsentPopup;
};
