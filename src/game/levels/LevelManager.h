#pragma once
// Owns the running level. For now: the run's collected gems and keys, and the start of the level spawn,
// which until the level generator exists only brings the picture up over the main menu.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class LevelManager : public engine::Component {
    SKYSTILT_OBJECT(LevelManager)
public:
    static inline engine::Ref<LevelManager> instance;

    /// Gems and keys collected in this run.
    int gemsCollected = 0;
    int keysCollected = 0;

    void Awake() override;

    /// Reads the level catalogue from the remote configuration (not built yet: does nothing).
    void ParseJsonLevels();
    /// Bound to the asset manager's assets-initialised event: spawns the current level. Until spawning
    /// exists it only fades the cover away.
    void OnAssetsInitialized();

    static void Reflect(engine::Reflector<LevelManager>& r);
};
