#pragma once
// Chooses the environment of the current level (a new one every `environmentGap` levels, cycling through
// the asset manager's list), applies it to the scene, the props and the finish blocks, tints fog and
// background by the runner's progress, and sets the ground shading values once the level has spawned.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Light.h"
#include "game/assets/AssetReferenceEnvironment.h"
#include "game/flow/GameEvent.h"
#include "game/levels/Environment.h"

class EnvironmentManager : public engine::Component {
    SKYSTILT_OBJECT(EnvironmentManager)
public:
    static inline engine::Ref<EnvironmentManager> instance;

    /// The environment last applied.
    engine::Ref<Environment> currentEnvironment;
    /// Levels per environment.
    int environmentGap = 5;
    engine::Ref<engine::Light> sunlight;
    /// Raised after each application.
    engine::Ref<GameEvents::GameEvent> environmentApplied;

    void Awake() override;

    /// The debug environment if set, else the environment of the current level index.
    void ApplyCurrentEnvironment();
    void ApplyEnvironment(Environment* environment);
    /// Progress tint: fog, background and ground colour from the fog gradient at playerTime in [0, 1].
    void UpdateEnvironment(float playerTime);
    /// Bound to the level's levelSpawned event: ground shading values and rail set-up.
    void OnLevelSpawned();
    /// Entry (offset + currentLevel / environmentGap) mod count of the asset manager's environments;
    /// an empty reference when the list is empty.
    AssetReferenceEnvironment GetLevelEnvironment(int offset) const;
    /// The environment that follows the current level's.
    AssetReferenceEnvironment GetNextEnvironment() const { return GetLevelEnvironment(1); }

    static void Reflect(engine::Reflector<EnvironmentManager>& r);
};
