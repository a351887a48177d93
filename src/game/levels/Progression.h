#pragma once
// The menu's strip of knobs showing how many levels remain until the next environment, ending in that
// environment's icon.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/levels/ProgressionKnob.h"

class Progression : public engine::Component {
    SKYSTILT_OBJECT(Progression)
public:
    /// Container the knobs are created in.
    engine::Ref<engine::Transform> progressionTimeline;
    /// The target marker, moved to the end of the strip.
    engine::Ref<engine::Transform> progressionTarget;
    engine::Ref<ProgressionKnob> progressionKnob;
    engine::Ref<engine::Image> progressionTargetIcon;
    engine::Ref<engine::Sprite> progressionKnobPassed;
    engine::Ref<engine::Sprite> progressionKnobCurrent;
    /// Horizontal distance between knobs, in canvas units.
    float knobSpacing = 90.0f;
    bool generated = false;

    void Awake() override;
    /// Builds the strip once for the current level index.
    void GenerateProgression();
    /// Levels per environment (the environment manager's gap, 5 without one).
    static int EnvironmentGap();
    /// Levels from the current one to the first level of the next environment (1 to the gap).
    static int LevelsToNextEnvironment();
    /// The knobs made by GenerateProgression, in order.
    const std::vector<engine::Ref<ProgressionKnob>>& Knobs() const { return knobs; }

    static void Reflect(engine::Reflector<Progression>& r);

private:
    std::vector<engine::Ref<ProgressionKnob>> knobs;
};
