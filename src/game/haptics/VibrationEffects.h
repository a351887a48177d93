#pragma once
// Turns game events into haptic feedback; every effect respects the player's vibration setting.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/haptics/HapticTypes.h"

class VibrationEffects : public engine::Component {
    SKYSTILT_OBJECT(VibrationEffects)
public:
    static inline engine::Ref<VibrationEffects> instance;

    void Awake() override;
    /// Copies the saved vibration setting into the service's switch.
    void Start() override;

    /// A completed level.
    void LevelComplete();
    /// A failed run.
    void GameOver();
    /// The tick of every button click.
    void UiClickFeedback();
    /// A haptic type chosen by authored data; None gives nothing.
    void Vibrate(HapticTypes hapticType);

    static void Reflect(engine::Reflector<VibrationEffects>& r);
};
