/*
 * Connects the settings buttons to the saved settings and the systems that obey them. Each toggle
 * flips its flag in Save::settingsData, saves it, passes the new value to the live system and
 * updates its icon, so the four stay in step. OnEnable sets the icons from the saved flags
 * whenever the content is shown. The resume, restart and debug buttons change no settings and only
 * forward to GameUI or GameManager.
 */
#include "game/ui/SettingsContent.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/audio/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/Save.h"
#include "game/haptics/Vibration.h"
#include "game/ui/DebugPanel.h"
#include "game/ui/GameUI.h"

namespace {

// Shared tap feedback, left out without a GameUI so that the buttons still do their work.
void Click() {
    if (GameUI* ui = GameUI::instance.Get()) ui->ClickFeedback();
}

}  // namespace

// Reading the flags at each activation also picks up changes made elsewhere while the content was
// hidden. Only the icons are touched here; the sound, music and vibration systems are not.
void SettingsContent::OnEnable() {
    ShowIcon(soundEnabledIcon.Get(), Save::settingsData.soundEnabled);
    ShowIcon(musicEnabledIcon.Get(), Save::settingsData.musicEnabled);
    ShowIcon(vibrationEnabledIcon.Get(), Save::settingsData.vibrationsEnabled);
}

void SettingsContent::ShowIcon(engine::Image* icon, bool visible) {
    // An unassigned icon is skipped, so a toggle without one still saves and applies its setting.
    if (icon != nullptr) icon->GetGameObject().SetActive(visible);
}

void SettingsContent::ResumeButton() {
    Click();
    // Returns to whichever screen GameUI holds as the previous one, so the same content does not
    // need to know where it was opened from.
    if (GameUI* ui = GameUI::instance.Get()) ui->OpenPreviousScreen();
}

void SettingsContent::RestartButton() {
    Click();
    if (GameManager* gm = GameManager::instance.Get()) gm->RestartScene("");
}

void SettingsContent::ToggleDebugPanel() {
    if (GameUI* ui = GameUI::instance.Get())
        if (::DebugPanel* panel = ui->DebugPanel()) panel->TogglePanel();
}

void SettingsContent::ToggleSound() {
    Click();
    // The new value is computed once and used for the flag, the volume and the icon. With sound
    // on, a tap stores false, saves it, passes false to ToggleSoundVolume and hides the icon.
    const bool enabled = !Save::settingsData.soundEnabled;
    Save::settingsData.soundEnabled = enabled;
    Save::settingsData.Save();
    if (SoundManager* sound = SoundManager::instance.Get()) sound->ToggleSoundVolume(enabled);
    ShowIcon(soundEnabledIcon.Get(), enabled);
}

void SettingsContent::ToggleMusic() {
    Click();
    const bool enabled = !Save::settingsData.musicEnabled;
    Save::settingsData.musicEnabled = enabled;
    Save::settingsData.Save();
    // The setting is already saved at this point, so the choice is kept even when no SoundManager
    // exists to apply it.
    if (SoundManager* sound = SoundManager::instance.Get()) sound->ToggleMusicVolume(enabled);
    ShowIcon(musicEnabledIcon.Get(), enabled);
}

void SettingsContent::ToggleVibration() {
    const bool enabled = !Save::settingsData.vibrationsEnabled;
    Save::settingsData.vibrationsEnabled = enabled;
    Save::settingsData.Save();
    // Vibration holds its own copy of the flag, so it has to be updated along with the saved one.
    Vibration::enabled = enabled;
    ShowIcon(vibrationEnabledIcon.Get(), enabled);
    // Unlike in the other toggles, the feedback comes last, so it runs with the new vibration
    // setting already in force.
    Click();
}

void SettingsContent::Reflect(engine::Reflector<SettingsContent>& r) {
    r.Base<engine::Component>();
    r.Field("soundEnabledIcon", &SettingsContent::soundEnabledIcon);
    r.Field("musicEnabledIcon", &SettingsContent::musicEnabledIcon);
    r.Field("vibrationEnabledIcon", &SettingsContent::vibrationEnabledIcon);
    r.Field("vibrationButton", &SettingsContent::vibrationButton);
    r.Method("ResumeButton", &SettingsContent::ResumeButton);
    r.Method("RestartButton", &SettingsContent::RestartButton);
    r.Method("ToggleDebugPanel", &SettingsContent::ToggleDebugPanel);
    r.Method("ToggleSound", &SettingsContent::ToggleSound);
    r.Method("ToggleMusic", &SettingsContent::ToggleMusic);
    r.Method("ToggleVibration", &SettingsContent::ToggleVibration);
    r.Method("WithdrawConsent", &SettingsContent::WithdrawConsent);
}

SKYSTILT_REGISTER_TYPE(SettingsContent)
