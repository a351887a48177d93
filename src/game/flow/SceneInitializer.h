#pragma once
// Prepares every new game scene: loads the save files, sets the frame rate, waits (in the first game scene of
// the process only) for the SDK, and one frame later covers the picture, parses the level catalogue and
// starts the asset manager.
#include "engine/core/Component.h"
#include "engine/seq/Sequence.h"

class SceneInitializer : public engine::Component {
    SKYSTILT_OBJECT(SceneInitializer)
public:
    static constexpr int TARGET_FRAME_RATE = 60;
    /// Multisample count asked for on devices that are not low-end (low-end ones draw without).
    static constexpr int ANTI_ALIASING = 4;
    /// Android API levels below this are low-end devices.
    static constexpr int LOW_END_API_LEVEL = 28;

    static inline bool isLowEndDevice = true;
    /// The first game scene has seen the SDK initialised; true for the rest of the process.
    static inline bool remotesLoaded = false;
    /// The rendering quality has been set (by the loading scene or the first game scene); later scenes keep it as
    /// the frame-budget watcher left it.
    static inline bool qualityChosen = false;

    void Awake() override;

    /// The platform reports an Android API level below 28.
    static bool IsLowEndDevice();
    /// Multisampling where the device can afford it (QualitySettings::antiAliasing), once per process; the
    /// frame-budget watcher turns it off again when frames run late.
    static void ChooseAntiAliasing();
    /// Cover opaque, level catalogue, asset manager.
    void Initialized();

    static void Reflect(engine::Reflector<SceneInitializer>& r);

private:
    engine::Sequence Initialize();
};
