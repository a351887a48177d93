#pragma once
// The settings block placed inside the screens that show settings: the sound, music and vibration switches
// (saved at once), resume and restart.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

class SettingsContent : public engine::Component {
    SKYSTILT_OBJECT(SettingsContent)
public:
    /// Shown while the matching setting is on.
    engine::Ref<engine::Image> soundEnabledIcon;
    engine::Ref<engine::Image> musicEnabledIcon;
    engine::Ref<engine::Image> vibrationEnabledIcon;
    /// Authored reference; no behaviour reads it.
    engine::Ref<engine::Button> vibrationButton;

    /// Shows each icon as its saved setting says.
    void OnEnable() override;

    void ResumeButton();
    void RestartButton();
    void ToggleDebugPanel();
    /// The click sounds before sound is switched, so switching it off still plays that tap's click.
    void ToggleSound();
    void ToggleMusic();
    /// The haptic tick comes after the switch, so it is felt only when vibration was just switched on.
    void ToggleVibration();
    /// Consent is asked elsewhere; this does nothing.
    void WithdrawConsent() {}

    static void Reflect(engine::Reflector<SettingsContent>& r);

private:
    static void ShowIcon(engine::Image* icon, bool visible);
};
