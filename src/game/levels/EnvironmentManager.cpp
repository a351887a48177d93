/*
 * Chooses the environment for the current level and writes its look into the render settings,
 * shader globals, sun and main camera. ApplyCurrentEnvironment resolves a reference and loads it;
 * the loaded asset's Apply then calls back into ApplyEnvironment, which records it as current.
 * From then on UpdateEnvironment moves the colours with the runner's progress, and OnLevelSpawned
 * sets the values that depend on the level's ground height. Both do nothing while no environment
 * is current.
 */
#include "game/levels/EnvironmentManager.h"

#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "game/assets/AssetManager.h"
#include "game/flow/GameDebugger.h"
#include "game/flow/Save.h"
#include "game/levels/LevelGenerator.h"
#include "game/levels/LevelManager.h"
#include "game/pickups/FinishBlock.h"

namespace {

// Falls back to the first active, enabled camera when none is marked as main; callers must accept
// null.
engine::Camera* MainCamera() {
    if (engine::Camera* main = engine::Camera::Main()) return main;
    for (engine::Camera* camera : engine::Camera::All())
        if (camera->IsActiveAndEnabled()) return camera;
    return nullptr;
}

void SetBackground(const engine::Color& color) {
    if (engine::Camera* camera = MainCamera()) camera->backgroundColor = color;
}

// True also guarantees that LevelManager::instance is set, and callers rely on that to use the
// pointer without a check of their own.
bool LevelHasPatterns() {
    const LevelManager* levels = LevelManager::instance.Get();
    return LevelGenerator::instance && levels != nullptr && levels->currentLevelPatternPresent;
}

}  // namespace

void EnvironmentManager::Awake() { instance = this; }

AssetReferenceEnvironment EnvironmentManager::GetLevelEnvironment(int offset) const {
    const AssetManager* assets = AssetManager::instance.Get();
    if (assets == nullptr || assets->Environments().empty()) return {};
    const auto& list = assets->Environments();
    const int n = static_cast<int>(list.size());
    // A gap of zero or less would break the division below, so it counts as 1: a new environment
    // every level.
    const int gap = environmentGap > 0 ? environmentGap : 1;
    const int level = Save::gameData.currentLevel > 0 ? Save::gameData.currentLevel : 0;
    // C++ keeps the sign of the dividend in %, so n is added and the remainder taken again to keep
    // negative offsets in range. With 3 environments, gap 2, level 5 and offset -4: 5 / 2 is 2,
    // the sum is -2, and the index becomes 1.
    const int index = ((offset + level / gap) % n + n) % n;
    return list[static_cast<std::size_t>(index)];
}

void EnvironmentManager::ApplyCurrentEnvironment() {
    const GameDebugger* debugger = GameDebugger::Get();
    // A theme set in the debugger wins over the level's own and skips the asset load.
    if (Environment* debug = debugger ? debugger->debugEnvironmentTheme.Get() : nullptr) {
        debug->Apply();
        return;
    }
    const AssetReferenceEnvironment reference = GetLevelEnvironment(0);
    if (!reference.IsSet()) {
        const AssetManager* assets = AssetManager::instance.Get();
        Environment* fallback = assets ? assets->DefaultEnvironment() : nullptr;
        engine::Log::Warning("[Levels] No environments listed, applying the default environment");
        // With no default either, the null call just logs an error and leaves the present look as
        // it is.
        if (fallback != nullptr)
            fallback->Apply();
        else
            ApplyEnvironment(nullptr);
        return;
    }
    // The load may complete after this manager is gone, so the callback holds a Ref it can test
    // instead of a bare this.
    engine::Ref<EnvironmentManager> self(this);
    AssetManager::LoadAsset<Environment>(reference, [self](Environment* environment) {
        if (!self) return;
        if (environment != nullptr)
            environment->Apply();
        else
            self->ApplyEnvironment(nullptr);
    });
}

void EnvironmentManager::ApplyEnvironment(Environment* environment) {
    if (environment == nullptr) {
        engine::Log::Error("Trying to generate a null environment. Not gonna happen.");
        return;
    }
    // Set before any block is dressed, so IsCurrent already answers true for this environment
    // during the calls below.
    currentEnvironment = environment;
    // Position 0 is the start of the level. This one colour goes to fog, ground and camera
    // background, and UpdateEnvironment keeps the three equal so that distant ground fades into
    // the backdrop without a visible edge.
    const engine::Color g = environment->fog.gradient.Evaluate(0.0f);

    engine::RenderSettings::fog = environment->fog.enabled;
    engine::RenderSettings::fogColor = g;
    engine::RenderSettings::fogMode = environment->fog.mode;
    engine::RenderSettings::fogStartDistance = environment->fog.startDistance;
    engine::RenderSettings::fogEndDistance = environment->fog.endDistance;
    engine::Shader::SetGlobalFloat("_MinRadialFog", environment->fog.radialStartDistance);
    engine::Shader::SetGlobalFloat("_MaxRadialFog", environment->fog.radialEndDistance);

    if (LevelHasPatterns()) {
        LevelManager* levels = LevelManager::instance.Get();
        for (const engine::Ref<Pattern>& pattern : levels->currentLevelPatterns)
            if (pattern) pattern->SetPropSkins(nullptr);
        // Copied: placing a block appends to the level's path nodes, not to this list, but stay safe.
        const std::vector<engine::Ref<FinishBlock>> blocks = levels->currentLevelFinishBlocks;
        for (const engine::Ref<FinishBlock>& block : blocks)
            if (block) block->SetFinishPropSkin(environment);
    }

    if (engine::Light* sun = sunlight.Get()) {
        sun->color = environment->lighting.color;
        sun->intensity = environment->lighting.intensity;
        sun->GetTransform().SetRotation(engine::Quaternion::Euler(environment->lighting.rotation));
    }
    const engine::Color ambient = environment->lighting.ambientColor;
    engine::RenderSettings::SetAmbient(ambient, ambient, ambient);

    engine::Shader::SetGlobalColor("_GroundColor", g);
    if (engine::Camera* camera = MainCamera()) {
        camera->backgroundColor = g;
        // Linear fog is complete at its end distance, so geometry beyond it would show as plain
        // fog colour and need not be drawn. Changing endDistance therefore changes the view range
        // too.
        camera->farClipPlane = environment->fog.endDistance;
    }

    // Has to follow the skin calls above, so that batching works on the blocks as they are now
    // dressed.
    if (LevelGenerator* generator = LevelGenerator::instance.Get()) generator->Batch();

    // Raised last, so listeners find the colours, light and camera of the new environment in
    // place.
    if (GameEvents::GameEvent* applied = environmentApplied.Get()) applied->Raise();
}

// playerTime is the position on the fog gradient, not seconds. Only colours are refreshed here;
// distances and lighting stay as ApplyEnvironment left them.
void EnvironmentManager::UpdateEnvironment(float playerTime) {
    const Environment* environment = currentEnvironment.Get();
    if (environment == nullptr) return;
    const engine::Color g = environment->fog.gradient.Evaluate(playerTime);
    SetBackground(g);
    engine::RenderSettings::fogColor = g;
    engine::Shader::SetGlobalColor("_GroundColor", g);
}

void EnvironmentManager::OnLevelSpawned() {
    const Environment* environment = currentEnvironment.Get();
    if (environment == nullptr) return;
    const LevelManager* levels = LevelManager::instance.Get();
    // Without a level manager the ground is taken to lie at 0. A height of 2 with a depth of 5
    // gives a top of 2 and a bottom of -3. ApplyEnvironment does not write these ground globals,
    // so an environment applied after the spawn needs this call again for its own values to take
    // effect.
    const float groundHeight = levels ? levels->currentLevelGroundHeight : 0.0f;
    engine::Shader::SetGlobalFloat("_GroundHeightTop", groundHeight);
    engine::Shader::SetGlobalFloat("_GroundHeightBottom", groundHeight - environment->ground.depth);
    engine::Shader::SetGlobalFloat("_FogHeight", environment->ground.fogHeight);
    engine::Shader::SetGlobalFloat("_FogSharpness", environment->ground.fogSharpness);
    engine::Shader::SetGlobalFloat("_FogDistance", environment->ground.fogDistance);
    if (LevelHasPatterns()) {
        for (const engine::Ref<Pattern>& pattern : levels->currentLevelPatterns)
            if (pattern) pattern->SetupRails();
    }
}

void EnvironmentManager::Reflect(engine::Reflector<EnvironmentManager>& r) {
    r.Base<engine::Component>();
    r.Field("environmentGap", &EnvironmentManager::environmentGap);
    r.Field("sunlight", &EnvironmentManager::sunlight);
    r.Field("environmentApplied", &EnvironmentManager::environmentApplied);
    r.Method("ApplyCurrentEnvironment", &EnvironmentManager::ApplyCurrentEnvironment);
    r.Method("OnLevelSpawned", &EnvironmentManager::OnLevelSpawned);
    r.Method("UpdateEnvironment", &EnvironmentManager::UpdateEnvironment);
}

SKYSTILT_REGISTER_TYPE(EnvironmentManager)
