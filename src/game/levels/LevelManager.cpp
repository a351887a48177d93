/*
 * Runs a level from spawn to its last pattern. SpawnCurrentLevel has LevelGenerator build the
 * patterns and the finisher, gathers their path nodes and applies an environment;
 * OnEnvironmentApplied then completes the set-up once. SetupLevelPath turns the nodes into
 * position curves keyed by horizontal distance, which GetPathPosition and GetLevelTime read, so
 * neither is meaningful before it has run. During the run, CurrentPatternCompleted moves
 * currentPatternIndex forward, and RefreshPatternActivation keeps only the patterns around that
 * index switched on.
 */
#include "game/levels/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/flow/EventManager.h"
#include "game/flow/Save.h"
#include "game/levels/EnvironmentManager.h"
#include "game/levels/LevelGenerator.h"
#include "game/pawn/Pawn.h"
#include "game/ui/ScreenFade.h"
#include "game/util/Curves.h"

// Sections: catalogue hook-up · spawn · path · run state.

namespace {

/// Frames the spawn waits for the environment before it sets the level up without it.
constexpr int ENVIRONMENT_WAIT_FRAMES = 120;

}  // namespace

// ---- Catalogue hook-up ----------------------------------------------------------------------------------

void LevelManager::Awake() {
    instance = this;
    // Leaving a level remembers its finisher sequence, so the next level can avoid repeating it.
    GameSaveData::finisherSequenceOf = &LevelManager::GetFinisherSequence;
    // Looks instance up at each call instead of capturing this, so the answer is null once no
    // manager is alive.
    LevelCatalogue::liveCatalogue = []() -> const LevelCatalogue* {
        const LevelManager* live = instance.Get();
        return live ? &live->catalogue : nullptr;
    };
    catalogue.currentLevelIsTutorial = false;
}

// ---- Spawn ------------------------------------------------------------------------------------------------

void LevelManager::OnAssetsInitialized() { engine::StartSequence(*this, SpawnCurrentLevel()); }

engine::Sequence LevelManager::SpawnCurrentLevel() {
    // The coroutine can outlive the component between frames. This reference tells, after each
    // wait, whether members may still be touched.
    engine::Ref<LevelManager> self(this);
    // Seeding with the level number makes the generator's draws repeat for the same level,
    // provided nothing else draws differently from the shared generator in between.
    engine::Random::Shared().InitState(Save::gameData.currentLevel);
    co_await SetCurrentLevelData();
    if (!self) co_return;

    LevelGenerator* generator = LevelGenerator::instance.Get();
    if (generator == nullptr) {
        engine::Log::Error("[Levels] No level generator in the scene; no level is spawned");
        OnEnvironmentApplied();
        co_return;
    }
    // Has to be stored before GenerateFinisher is called, which finds the last pattern through
    // this list and not through a parameter.
    currentLevelPatterns = generator->GenerateLevel(currentLevelData.Get());
    currentLevelPatternsCount = static_cast<int>(currentLevelPatterns.size());
    // The list can be empty when no entry had a usable pattern. The first-pattern and finisher
    // steps are then skipped, but the environment is still applied.
    currentLevelPatternPresent = currentLevelPatternsCount > 0;
    currentPatternIndex = 0;
    lastPatternCompleted = false;
    if (currentLevelPatternPresent) {
        currentPattern = currentLevelPatterns[0];
        if (currentLevelPatternsCount > 1)
            if (Pattern* second = currentLevelPatterns[1].Get()) second->PreviousPatternStarted();
        // The generator delivers the patterns switched off, so this call is what makes the first
        // ones appear. It needs currentPatternIndex to be reset already.
        RefreshPatternActivation();
    }
    currentLevelPathNodes.clear();
    railGroups.clear();
    // Nodes are gathered in running order, because SetupLevelPath measures distance and links
    // neighbours by their order in this list.
    for (const engine::Ref<Pattern>& ref : currentLevelPatterns) {
        const Pattern* pattern = ref.Get();
        if (pattern == nullptr) continue;
        for (const engine::Ref<PathNode>& node : pattern->pathNodes)
            if (node) currentLevelPathNodes.push_back(node);
        railGroups.insert(railGroups.end(), pattern->railGroups.begin(), pattern->railGroups.end());
    }
    if (currentLevelPatternPresent) {
        currentLevelFinishBlocks = generator->GenerateFinisher(currentLevelData.Get());
        currentLevelFinishBlockCount = static_cast<int>(currentLevelFinishBlocks.size());
    }

    // Reset before the environment is applied, since the event may arrive during that call.
    // Resetting it afterwards would wipe out the completed set-up and lead to a second one.
    levelReady = false;
    EnvironmentManager* environments = EnvironmentManager::instance.Get();
    if (environments == nullptr) {
        engine::Log::Warning("[Levels] No environment manager in the scene; the level is set up without one");
        OnEnvironmentApplied();
        co_return;
    }
    LevelData* data = currentLevelData.Get();
    // A theme set on the level wins; without one, or without level data, the environment manager
    // chooses.
    if (Environment* theme = data ? data->environmentTheme.Get() : nullptr)
        theme->Apply();
    else
        environments->ApplyCurrentEnvironment();
    // The environment-applied event normally sets the level up (OnEnvironmentApplied). If the application
    // failed (no environment at all), the level is still set up so the run can start.
    for (int frame = 0; frame < ENVIRONMENT_WAIT_FRAMES; ++frame) {
        // Checks self before levelReady, because the manager may have been destroyed during the
        // wait. Checking at the top of the loop also ends at once when the environment was applied
        // without delay.
        if (!self || self->levelReady) co_return;
        co_await engine::NextFrame{};
    }
    // The last wait of the loop is not followed by a check inside it, so both conditions are
    // tested again here.
    if (self && !self->levelReady) {
        engine::Log::Error("[Levels] The environment was not applied; setting the level up without it");
        self->OnEnvironmentApplied();
    }
}

void LevelManager::OnEnvironmentApplied() {
    // Once per spawn: an environment applied late (after the wait gave up) must not set the level up again,
    // which would raise levelSpawned twice and put the runner back at the start.
    if (levelReady) {
        engine::Log::Warning("[Levels] The environment was applied after the level was set up; ignored");
        return;
    }
    // Set before the calls below, so that a listener which leads back here is turned away. The
    // path is set up before levelSpawned is raised, so listeners can already query it.
    levelReady = true;
    SetupLevelPath();
    if (GameEvents::GameEvent* spawned = levelSpawned.Get()) spawned->Raise();
    if (ScreenFade* fade = ScreenFade::instance.Get()) fade->FadeIntoGame();
}

// ---- Path -------------------------------------------------------------------------------------------------

void LevelManager::SetupLevelPath() {
    // Dead nodes (a destroyed finish block) are dropped first so indices stay contiguous.
    std::erase_if(currentLevelPathNodes, [](const engine::Ref<PathNode>& node) { return !node; });
    currentLevelPathNodeCount = static_cast<int>(currentLevelPathNodes.size());
    currentLevelLength = 0.0f;
    // Starts at 0 and is only ever lowered, so a level whose nodes all lie above 0 keeps a ground
    // height of 0.
    currentLevelGroundHeight = 0.0f;
    levelPosX.Clear();
    levelPosY.Clear();
    levelPosZ.Clear();
    const int count = currentLevelPathNodeCount;
    if (count == 0) return;

    engine::Vector3 prev = currentLevelPathNodes[0]->WorldPosition();
    // Runs over all nodes, while currentLevelLength grows only at nodes outside the finisher. Take
    // nodes at z 0, 10 and 14, the last one a finisher node: their positions are 0, 10 and 14, but
    // the level length is 10.
    float total = 0.0f;
    // Used until two nodes with some distance between them have been found.
    engine::Vector3 lastDirection = currentLevelPathNodes[0]->GetTransform().Forward();
    for (int k = 0; k < count; ++k) {
        PathNode* node = currentLevelPathNodes[static_cast<std::size_t>(k)].Get();
        const engine::Vector3 p = node->WorldPosition();
        if (p.y < currentLevelGroundHeight) currentLevelGroundHeight = p.y;
        const float dx = p.x - prev.x;
        const float dz = p.z - prev.z;
        // Height is left out, so climbing adds no distance: a step of 3 sideways, 4 forward and 2
        // up counts as 5.
        const float d = std::sqrt(dx * dx + dz * dz);
        total += d;
        node->index = k;
        node->position = total;
        // Finisher nodes get an index and a position but no curve keys, so the curves end where
        // the patterns do.
        if (!node->finisherNode) {
            currentLevelLength += d;
            // Coinciding nodes (a pattern's last node on the next one's start) would give two keys at one
            // time; one key per distance keeps the curves well defined.
            if (k == 0 || d > 0.0f) {
                levelPosX.AddKey(currentLevelLength, p.x);
                levelPosY.AddKey(currentLevelLength, p.y);
                levelPosZ.AddKey(currentLevelLength, p.z);
            }
        }
        if (k >= 1) {
            PathNode* before = currentLevelPathNodes[static_cast<std::size_t>(k - 1)].Get();
            if (k >= 2) node->previousNode = before;
            // Unlike d, this includes height, so nodes tilt along slopes.
            const engine::Vector3 direction = p - before->WorldPosition();
            // A node on top of the next one has no direction of its own: it keeps the path's direction.
            if (direction.SqrMagnitude() > 1e-8f) lastDirection = direction;
            // A node faces the one after it, so it can be turned only once that one has been
            // reached, one step later.
            if (k >= 2) before->GetTransform().SetRotation(engine::Quaternion::LookRotation(lastDirection));
        }
        if (k < count - 1) node->nextNode = currentLevelPathNodes[static_cast<std::size_t>(k + 1)];
        prev = p;
    }
    // Linear tangents make the curves run straight from key to key. Smooth ones could swing away
    // from the line between two nodes.
    if (count > 2) {
        Kelvaro::Math::Curves::MakeCurveTangentsLinear(levelPosX);
        Kelvaro::Math::Curves::MakeCurveTangentsLinear(levelPosY);
        Kelvaro::Math::Curves::MakeCurveTangentsLinear(levelPosZ);
    }
    // The last node has no node after it to face, and the loop never turns it. It takes the
    // direction of the final segment, or the last known one if the final two nodes coincide.
    if (count >= 2) {
        PathNode* last = currentLevelPathNodes[static_cast<std::size_t>(count - 1)].Get();
        const engine::Vector3 direction =
            last->WorldPosition() - currentLevelPathNodes[static_cast<std::size_t>(count - 2)]->WorldPosition();
        if (direction.SqrMagnitude() > 1e-8f) lastDirection = direction;
        last->GetTransform().SetRotation(engine::Quaternion::LookRotation(lastDirection));
    }
}

// distance is measured as currentLevelLength is: horizontally from the first node, without the
// finisher.
engine::Vector3 LevelManager::GetPathPosition(float distance) const {
    return {levelPosX.Evaluate(distance), levelPosY.Evaluate(distance), levelPosZ.Evaluate(distance)};
}

// Returns progress from 0 to 1 by searching for the path point closest to worldPosition, ignoring
// height. pathDistance only decides whether the end has been reached; it does not narrow the
// search.
float LevelManager::GetLevelTime(float pathDistance, const engine::Vector3& worldPosition) const {
    const float length = currentLevelLength;
    if (pathDistance >= length) return 1.0f;
    // Also keeps the division at the end from dividing by zero.
    if (length <= 0.0f) return 0.0f;
    const engine::Vector3 p{worldPosition.x, 0.0f, worldPosition.z};
    float lo = 0.0f;
    float hi = length;
    float best = 0.0f;
    float bestDistance = std::numeric_limits<float>::infinity();
    float step = 0.0f;
    std::size_t cursorX = 0, cursorZ = 0;
    // Each pass samples the range in tenths, then narrows it to one step either side of the best
    // sample. For a length of 100 with the closest point at 30, the steps are 10, 2, 0.4 and 0.08,
    // the ranges after the first being 20 to 40, 28 to 32 and 29.6 to 30.4. The search ends once a
    // step is 0.1 or less, and the result is about 0.3.
    do {
        step = std::fabs(hi - lo) / 10.0f;
        // With a step of 0 the inner loop would never advance.
        if (step <= 0.0f) break;
        for (float t = lo; t < hi; t += step) {
            const engine::Vector3 onPath{levelPosX.Evaluate(t, cursorX), 0.0f, levelPosZ.Evaluate(t, cursorZ)};
            const float d = (p - onPath).Magnitude();
            // bestDistance is kept across passes, so a finer pass replaces the earlier best only
            // with a closer point.
            if (d < bestDistance) {
                best = t;
                bestDistance = d;
            }
        }
        lo = std::max(best - step, 0.0f);
        hi = std::min(best + step, hi);
    } while (step > 0.1f);
    return engine::Mathf::Clamp(best / length, 0.0f, 1.0f);
}

float LevelManager::GetPawnLevelTime(Pawn* pawn) const {
    if (pawn == nullptr) return 0.0f;
    // The x of the physics position serves as distance along the path, while the transform gives
    // the place in the world.
    return GetLevelTime(pawn->physics.position.x, pawn->GetTransform().GetPosition());
}

// ---- Run state --------------------------------------------------------------------------------------------

void LevelManager::RefreshPatternActivation() {
    if (currentLevelPatterns.empty()) return;
    LevelGenerator* generator = LevelGenerator::instance.Get();
    for (int i = 0; i < static_cast<int>(currentLevelPatterns.size()); ++i) {
        Pattern* pattern = currentLevelPatterns[static_cast<std::size_t>(i)].Get();
        if (pattern == nullptr) continue;
        // Both ends are included: at index 3 with one pattern behind and two in front, patterns 2
        // to 5 are on. Near the ends of the level the window simply reaches past the list.
        const bool wanted =
            currentPatternIndex - activePatternsBehind <= i && i <= currentPatternIndex + activePatternsInFront;
        // Patterns already in the wanted state are left alone, so switching and batching happen
        // only on a change.
        if (wanted == pattern->IsActive()) continue;
        pattern->SetPatternActive(wanted);
        if (wanted && generator != nullptr && generator->levelGenerated) generator->BatchPattern(pattern);
    }
}

void LevelManager::CurrentPatternCompleted() {
    // Once the last pattern is done, further calls have no effect, and its PatternCompleted is not
    // called again.
    if (lastPatternCompleted) return;
    // Called before currentPattern moves on, so the notice goes to the pattern just finished.
    if (Pattern* pattern = currentPattern.Get()) pattern->PatternCompleted();
    const int count = static_cast<int>(currentLevelPatterns.size());
    if (currentPatternIndex < count - 1) {
        ++currentPatternIndex;
        currentPattern = currentLevelPatterns[static_cast<std::size_t>(currentPatternIndex)];
        if (currentPatternIndex < count - 2)
            if (Pattern* next = currentLevelPatterns[static_cast<std::size_t>(currentPatternIndex + 1)].Get())
                next->PreviousPatternStarted();
        RefreshPatternActivation();
    } else {
        // The index stays on the last pattern, so currentPattern remains valid and the activation
        // window does not move.
        lastPatternCompleted = true;
    }
}

void LevelManager::CollectGems(int amount) {
    // Updated before the event, so that listeners refreshing their display read the new amount.
    gemsCollected += amount;
    GameEvents::EventManager::refreshGemCountEvent.Invoke();
}

void LevelManager::CollectKeys(int amount) {
    keysCollected += amount;
    // The saved keys and those of this run count together: 1 saved and 2 collected make 3 and
    // raise the event. The saved count itself is not changed here. Collecting more after that
    // raises the event again.
    if (Save::gameData.keyCount + keysCollected > 2) GameEvents::EventManager::maxKeysCollectedEvent.Invoke();
    GameEvents::EventManager::refreshKeyCountEvent.Invoke();
}

// The registered names are plain strings, so renaming a member does not rename its entry here.
void LevelManager::Reflect(engine::Reflector<LevelManager>& r) {
    r.Base<engine::Component>();
    r.Field("tutorialLevelCount", &LevelManager::tutorialLevelCount);
    r.Field("normalLevelCount", &LevelManager::normalLevelCount);
    r.Field("activePatternsInFront", &LevelManager::activePatternsInFront);
    r.Field("activePatternsBehind", &LevelManager::activePatternsBehind);
    r.Field("levelSpawned", &LevelManager::levelSpawned);
    r.Method("OnAssetsInitialized", &LevelManager::OnAssetsInitialized);
    r.Method("OnEnvironmentApplied", &LevelManager::OnEnvironmentApplied);
    r.Method("ParseJsonLevels", &LevelManager::ParseJsonLevels);
    r.Method("RefreshPatternActivation", &LevelManager::RefreshPatternActivation);
    r.Method("CurrentPatternCompleted", &LevelManager::CurrentPatternCompleted);
    r.Method("CollectGems", &LevelManager::CollectGems);
    r.Method("CollectKeys", &LevelManager::CollectKeys);
}

SKYSTILT_REGISTER_TYPE(LevelManager)
