#pragma once
// The consent popup: a root object of the game scene, kept across scene loads once found. The consent manager
// opens it; accept and decline store the answer through the consent manager and close it. The privacy-policy
// link opens the page the popup was authored with.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class GdprPopup : public engine::Component {
    SKYSTILT_OBJECT(GdprPopup)
public:
    static constexpr const char* OBJECT_NAME = "[GdprPopup]";

    static inline engine::Ref<GdprPopup> instance;

    /// http(s) address of the privacy policy; the link does nothing without one.
    std::string privacyPolicyUrl;

    /// Connects the consent manager to this popup and hides it until asked.
    void Awake() override;
    void OnDestroy() override;

    /// The cached popup, or the first root object of the active scene that carries one (kept across loads).
    static GdprPopup* getInstance();
    static void ShowPopup();
    void ClickAccept();
    /// Not asking again after a "no" is the player's right as much as a "yes"; it stores 0.
    void ClickDecline();
    void ClickPrivacyPolicy();

    static void Reflect(engine::Reflector<GdprPopup>& r);
};
