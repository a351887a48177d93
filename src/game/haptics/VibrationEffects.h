#pragma once
// Turns game events into haptic feedback; every effect respects the player's vibration setting.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/haptics/HapticTypes.h"

class VibrationEffects : public engine::Component {
    SKYSTILT_OBJECT(VibrationEffects)
public:
    static inline engine::Ref<VibrationEffects> instance;

    float railGrindingPeriodicity = 0.15f;
    bool isRailGrindingEnabled = false;
    /// Game time at which the next rail-grinding tick is due.
    float nextRailGrindingTime = 0.0f;

    /// The service's global switch (the player's vibration setting).
    static bool Enabled();
    static void SetEnabled(bool enabled);

    void Awake() override;
    /// Copies the saved vibration setting into the service's switch.
    void Start() override;
    /// The rail-grinding tick.
    void Update() override;

    void UiClickFeedback();
    /// A gem, key, pole piece or power-up picked up.
    void CollectibleCollected();
    /// The pole planted at the start of a vault.
    void PoleVaultingStart();
    /// For authored event bindings.
    void CurrencyParticlesCoin();
    void LevelComplete();
    void GameOver();
    void RailGrindingStep();
    /// A haptic type chosen by authored data; None gives nothing.
    void Vibrate(HapticTypes hapticType);
    void SetRailGrindingEnabled(bool enabled);

    static void Reflect(engine::Reflector<VibrationEffects>& r);
};
