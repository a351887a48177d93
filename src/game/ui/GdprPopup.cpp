/*
 * Keeps one consent popup alive and connects it to the consent manager through a callback. The
 * callback leads to ShowPopup, which finds the popup and activates its object; either answer is
 * saved and deactivates it again. The cached instance decides which popup owns the callback, so
 * only that one may clear it.
 */
#include "game/ui/GdprPopup.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/platform/NativeBridge.h"
#include "game/sdk/GdprManager.h"
#include "game/ui/GameUI.h"

void GdprPopup::Awake() {
    // The second test lets through a popup that getInstance cached before its Awake ran; it still
    // has to be connected and hidden below.
    if (instance && instance.Get() != this) {
        // The popup of an earlier scene load stays the one in use.
        engine::Destroy(&GetGameObject());
        return;
    }
    instance = this;
    GetGameObject().SetName(OBJECT_NAME);
    // Only a root object is marked to survive loads; a popup placed under a parent shares the
    // parent's lifetime.
    if (GetTransform().GetParent() == nullptr) engine::DontDestroyOnLoad(&GetGameObject());
    // The callback captures nothing and looks the popup up when called, so it holds no pointer
    // that could go stale.
    GdprManager::showConsentPopup = [] { ShowPopup(); };
    GetGameObject().SetActive(false);
}

void GdprPopup::OnDestroy() {
    // A duplicate destroyed by Awake also ends up here and must leave the callback of the popup in
    // use alone.
    if (instance.Get() != this) return;
    instance = nullptr;
    GdprManager::showConsentPopup = nullptr;
}

GdprPopup* GdprPopup::getInstance() {
    if (instance) return instance.Get();
    engine::Engine* engine = engine::Engine::Current();
    engine::Scene* scene = engine ? engine->Scenes().GetActiveScene() : nullptr;
    if (scene == nullptr) return nullptr;
    // Looks at the components of the root objects themselves, not at their children.
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
        if (GdprPopup* popup = root->GetComponent<GdprPopup>()) {
            root->SetName(OBJECT_NAME);
            engine::DontDestroyOnLoad(root);
            instance = popup;
            return popup;
        }
    }
    return nullptr;
}

void GdprPopup::ShowPopup() {
    GdprPopup* popup = getInstance();
    // No answer is stored in this case, neither yes nor no.
    if (popup == nullptr) {
        engine::Log::Warning("Consent popup is not available; consent was not asked");
        return;
    }
    engine::Log::Info("Asking for consent");
    popup->GetGameObject().SetActive(true);
}

void GdprPopup::ClickAccept() {
    if (GameUI* ui = GameUI::instance.Get()) ui->ClickFeedback();
    GdprManager::SaveGDPRConsent(true);
    engine::Log::Info("Consent given");
    GetGameObject().SetActive(false);
}

void GdprPopup::ClickDecline() {
    if (GameUI* ui = GameUI::instance.Get()) ui->ClickFeedback();
    GdprManager::SaveGDPRConsent(false);
    engine::Log::Info("Consent declined");
    GetGameObject().SetActive(false);
}

void GdprPopup::ClickPrivacyPolicy() {
    if (privacyPolicyUrl.empty()) return;
    // Reading the policy is not an answer: the popup stays open and nothing is saved.
    engine::NativeBridge::OpenWebPage(privacyPolicyUrl);
}

void GdprPopup::Reflect(engine::Reflector<GdprPopup>& r) {
    r.Base<engine::Component>();
    r.Field("privacyPolicyUrl", &GdprPopup::privacyPolicyUrl);
    r.Method("ClickAccept", &GdprPopup::ClickAccept);
    r.Method("ClickDecline", &GdprPopup::ClickDecline);
    r.Method("ClickPrivacyPolicy", &GdprPopup::ClickPrivacyPolicy);
}

SKYSTILT_REGISTER_TYPE(GdprPopup)
