/*
 * Opens a build-information menu after enough taps and measures the frame rate. Update keeps a
 * smoothed frame time for the live readout and, between StartFpsCount and StopFpsCount, also
 * gathers the run's frames, time and slow-frame count. SecretButtonClick formats those results
 * together with the build strings. The run statistics and the readout switch are static, so they
 * outlive a single menu object, and Awake applies the switch to the new one.
 */
#include "game/ui/SecretMenu.h"

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/ui/VersionInfo.h"

void SecretMenu::Awake() {
    instance = this;
    if (engine::GameObject* fps = fpsObject.Get()) fps->SetActive(fpsCounterEnabled);
}

void SecretMenu::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

void SecretMenu::Click() {
    if (SecretMenu* menu = instance.Get()) menu->SecretButtonClick();
}

void SecretMenu::SecretButtonClick() {
    // The comparison includes the limit: with clicksNeeded at 10, taps 1 to 11 only raise the
    // count and the 12th opens the menu. The count is not reset here, so later taps open it
    // directly.
    if (clickCount <= clicksNeeded) {
        ++clickCount;
        return;
    }
    if (engine::GameObject* menu = secretMenu.Get()) menu->SetActive(true);
    // Declared outside the branch because info may point to it until the text is formatted.
    VersionInfo own;
    const VersionInfo* info = versionInfo.Get();
    if (info == nullptr) {
        own.FillFromThisBuild();
        info = &own;
    }
    if (engine::Text* text = versionText.Get())
        text->SetText(fmt::format(
            "Version:\nDate: {0} {1}\nBuild device:{2}\nBuild number:{3}\nSettings version: {4}\nLast run fps: {5:.2f}"
            "\nLast run critical fps: {6}",
            info->buildDate, info->buildTime, info->buildDevice, info->buildCount, settingsVersion, lastRunFps,
            criticalFPSCount));
}

void SecretMenu::CloseMenu() {
    if (engine::GameObject* menu = secretMenu.Get()) menu->SetActive(false);
}

void SecretMenu::Update() {
    // Moves a tenth of the way to the newest frame time, which steadies the readout: from 0.020 s,
    // one frame of 0.060 s gives 0.024 s, or about 41.7 fps. The slow-frame test below uses this
    // smoothed rate, so that single hitch does not count against a threshold of 30.
    deltaTime += (engine::Time::unscaledDeltaTime - deltaTime) * 0.1f;
    const float fps = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
    if (inRun) {
        frameCount += 1.0f;
        time += engine::Time::deltaTime;
        if (fps < criticalFpsTreshold) criticalFPSCount += 1;
    }
    engine::GameObject* fpsShown = fpsObject.Get();
    // The string is built only while the readout is visible, which saves formatting it in every
    // frame.
    if (engine::Text* text = fpsCount.Get(); text && fpsShown && fpsShown->ActiveSelf())
        text->SetText(fmt::format("{0:.1f}", fps));
}

void SecretMenu::ToggleFpsCounter() {
    fpsCounterEnabled = !fpsCounterEnabled;
    if (engine::GameObject* fps = fpsObject.Get()) fps->SetActive(fpsCounterEnabled);
}

void SecretMenu::StartFpsCount() {
    inRun = true;
    lastRunFps = 0.0f;
    criticalFPSCount = 0;
    frameCount = 0.0f;
    time = 0.0f;
}

void SecretMenu::StopFpsCount() {
    // A stop without a running count keeps the last results instead of recomputing them.
    if (!inRun) return;
    inRun = false;
    // Average over the run, for example 600 frames in 10 s give 60; a run with no elapsed time
    // gives 0.
    lastRunFps = time > 0.0f ? frameCount / time : 0.0f;
}

void SecretMenu::Reflect(engine::Reflector<SecretMenu>& r) {
    r.Base<engine::Component>();
    r.Field("versionText", &SecretMenu::versionText);
    r.Field("clicksNeeded", &SecretMenu::clicksNeeded);
    r.Field("secretMenu", &SecretMenu::secretMenu);
    r.Field("versionInfo", &SecretMenu::versionInfo);
    r.Field("criticalFpsTreshold", &SecretMenu::criticalFpsTreshold);
    r.Field("fpsCount", &SecretMenu::fpsCount);
    r.Field("fpsObject", &SecretMenu::fpsObject);
    r.Method("SecretButtonClick", &SecretMenu::SecretButtonClick);
    r.Method("ToggleFpsCounter", &SecretMenu::ToggleFpsCounter);
    r.Method("CloseMenu", &SecretMenu::CloseMenu);
}

SKYSTILT_REGISTER_TYPE(SecretMenu)
