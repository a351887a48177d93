/*
 * Builds the strip of knobs for the current stretch of levels and then loads the next environment
 * to show its icon at the end. Position in the stretch is the level index modulo the environment
 * gap. The knobs are made at once, while the icon arrives through a load callback.
 */
#include "game/levels/Progression.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/assets/AssetManager.h"
#include "game/flow/Save.h"
#include "game/levels/EnvironmentManager.h"

void Progression::Awake() {
    // If the assets are not initialised yet, nothing is built here and the strip waits for another
    // call to GenerateProgression.
    if (const AssetManager* assets = AssetManager::instance.Get())
        if (assets->IsInitialized()) GenerateProgression();
}

int Progression::EnvironmentGap() {
    const EnvironmentManager* environments = EnvironmentManager::instance.Get();
    // A gap of zero or less also falls back to 5, which keeps the modulo operations below from
    // dividing by zero.
    return environments && environments->environmentGap > 0 ? environments->environmentGap : 5;
}

int Progression::LevelsToNextEnvironment() {
    // Negative indices count as 0; otherwise a negative remainder would push the result above the
    // gap.
    const int level = Save::gameData.currentLevel > 0 ? Save::gameData.currentLevel : 0;
    // With a gap of 5, level 7 gives 5 - 2 = 3, and level 10 gives the full 5.
    return EnvironmentGap() - level % EnvironmentGap();
}

void Progression::GenerateProgression() {
    // Later calls return here, so the strip keeps the level index it was first built with.
    if (generated) return;
    generated = true;
    const EnvironmentManager* environments = EnvironmentManager::instance.Get();
    const int gap = EnvironmentGap();
    const int level = Save::gameData.currentLevel > 0 ? Save::gameData.currentLevel : 0;
    // Index of the current knob: level 7 with a gap of 5 gives 2, so knobs 0 and 1 are passed, 2
    // is current, and 3 and 4 show no icon.
    const int k = level % gap;

    engine::Transform* timeline = progressionTimeline.Get();
    const ProgressionKnob* knobTemplate = progressionKnob.Get();
    knobs.clear();
    for (int i = 0; i < gap && timeline != nullptr && knobTemplate != nullptr; ++i) {
        ProgressionKnob* knob = engine::Instantiate(knobTemplate, &timeline->GetGameObject(), false);
        if (knob == nullptr) continue;
        knob->GetGameObject().SetActive(true);
        if (auto* rect = knob->GetComponent<engine::RectTransform>())
            rect->anchoredPosition = {knobSpacing * static_cast<float>(i), 0.0f};
        // The first knob has no predecessor to be joined to.
        if (engine::Image* line = knob->knobLine.Get()) line->GetGameObject().SetActive(i != 0);
        if (engine::Image* icon = knob->knobIcon.Get()) {
            icon->GetGameObject().SetActive(i <= k);
            if (i == k)
                icon->sprite = progressionKnobCurrent;
            else if (i < k)
                icon->sprite = progressionKnobPassed;
        }
        knobs.emplace_back(knob);
    }
    // The target takes the slot after the last knob: 5 knobs at a spacing of 90 put it at x = 450.
    if (engine::Transform* target = progressionTarget.Get()) {
        if (auto* rect = target->GetGameObject().GetComponent<engine::RectTransform>())
            rect->anchoredPosition = {knobSpacing * static_cast<float>(gap), 0.0f};
    }
    // Stays hidden unless an environment is loaded, so no stale sprite shows meanwhile.
    if (engine::Image* icon = progressionTargetIcon.Get()) icon->GetGameObject().SetActive(false);
    if (environments == nullptr) return;
    const AssetReferenceEnvironment next = environments->GetNextEnvironment();
    if (!next.IsSet()) return;
    engine::Ref<Progression> self(this);
    AssetManager::LoadAsset<Environment>(next, [self](Environment* environment) {
        // The strip may be gone when the load finishes, so the callback tests a Ref instead of
        // relying on this.
        if (!self || environment == nullptr) return;
        if (engine::Image* icon = self->progressionTargetIcon.Get()) {
            icon->sprite = environment->progressionTargetIcon;
            icon->GetGameObject().SetActive(true);
        }
    });
}

void Progression::Reflect(engine::Reflector<Progression>& r) {
    r.Base<engine::Component>();
    r.Field("progressionTimeline", &Progression::progressionTimeline);
    r.Field("progressionTarget", &Progression::progressionTarget);
    r.Field("progressionKnob", &Progression::progressionKnob);
    r.Field("progressionTargetIcon", &Progression::progressionTargetIcon);
    r.Field("progressionKnobPassed", &Progression::progressionKnobPassed);
    r.Field("progressionKnobCurrent", &Progression::progressionKnobCurrent);
    r.Field("knobSpacing", &Progression::knobSpacing);
    r.Method("GenerateProgression", &Progression::GenerateProgression);
}

SKYSTILT_REGISTER_TYPE(Progression)
