#include "game/levels/LevelManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/assets/AssetManager.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameDebugger.h"
#include "game/flow/Save.h"
#include "game/levels/EnvironmentManager.h"
#include "game/levels/LevelGenerator.h"
#include "game/pawn/Pawn.h"
#include "game/sdk/Tribbon.h"
#include "game/ui/ScreenFade.h"
#include "game/util/Curves.h"

// Sections: helpers · catalogue parsing · level choice · level builders · spawn · path · run state.

namespace {

constexpr std::size_t MAX_CATALOGUE_ENTRIES = 1024;
constexpr int MAX_POOL_PATTERNS = 256;
/// Frames the spawn waits for the environment before it sets the level up without it.
constexpr int ENVIRONMENT_WAIT_FRAMES = 120;

/// Splits at ';' keeping empty parts.
std::vector<std::string> SplitAll(const std::string& text) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : text) {
        if (c == ';') {
            parts.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    parts.push_back(std::move(current));
    return parts;
}

std::string Shown(const std::string& text) { return engine::AssetStore::DisplayKey(text); }

/// Parses a decimal integer the whole text of which is the number; 0 otherwise (or out of int range).
int ParseDecimal(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size()) return 0;
    long long value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (text[i] - '0');
        if (value > std::numeric_limits<int>::max()) return 0;
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (digits == 0 || i != text.size()) return 0;
    return static_cast<int>(negative ? -value : value);
}

template <class Holder, class Entry>
void ReadDebugJson(const std::string& text, const char* what, std::vector<Entry> Holder::*list,
                   std::vector<Entry>& out) {
    const engine::Json doc = engine::Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Warning("[Levels] {0} is not a JSON object; that catalogue part stays empty", what);
        out.clear();
        return;
    }
    Holder holder;
    engine::RecordJson::Read(doc, holder, what);
    out = std::move(holder.*list);
}

template <class Entry>
int StoreCapped(std::vector<Entry>& list, const char* what) {
    if (list.size() > MAX_CATALOGUE_ENTRIES) {
        engine::Log::Warning("[Levels] {0} has {1} entries, keeping the first {2}", what, list.size(),
                             MAX_CATALOGUE_ENTRIES);
        list.resize(MAX_CATALOGUE_ENTRIES);
    }
    return static_cast<int>(list.size());
}

}  // namespace

// ---- Catalogue parsing ------------------------------------------------------------------------------------

void LevelManager::Awake() {
    instance = this;
    // Leaving a level remembers its finisher sequence, so the next level can avoid repeating it.
    GameSaveData::finisherSequenceOf = &LevelManager::GetFinisherSequence;
    currentLevelIsTutorial = false;
}

void LevelManager::ParseJsonLevels() {
    const GameDebugger* debugger = GameDebugger::Get();
    const std::string none;
    const std::string& debugManual = debugger ? debugger->debugManualLevelsJSON : none;
    const std::string& debugProgression = debugger ? debugger->debugManualLevelProgressionJSON : none;
    const std::string& debugRandomized = debugger ? debugger->debugRandomizedLevelsJSON : none;
    const RemoteGameConfig& remote = Tribbon::remoteConfig;
    usingDebugManualLevels = !debugManual.empty();
    usingDebugManualLevelProgression = !debugProgression.empty();
    usingDebugRandomizedLevels = !debugRandomized.empty();

    if (usingDebugManualLevels)
        ReadDebugJson(debugManual, "debugManualLevelsJSON", &RemoteGameConfig::ManualLevels::manualLevels,
                      manualLevels);
    else
        manualLevels = remote.manualLevelsJson.manualLevels;
    if (usingDebugManualLevelProgression)
        ReadDebugJson(debugProgression, "debugManualLevelProgressionJSON",
                      &RemoteGameConfig::ManualLevelProgression::manualLevelProgression, manualLevelProgression);
    else
        manualLevelProgression = remote.manualLevelsProgressionJson.manualLevelProgression;
    if (usingDebugRandomizedLevels)
        ReadDebugJson(debugRandomized, "debugRandomizedLevelsJSON",
                      &RemoteGameConfig::RandomizedLevels::randomizedLevels, randomizedLevels);
    else
        randomizedLevels = remote.randomizedLevelsJson.randomizedLevels;
    randomizedLevelRythms = remote.randomizedLevelRythmsJson.randomizedLevelRythms;
    finisherSequences = remote.finisherSequencesJson.finisherSequences;

    manualLevelCount = StoreCapped(manualLevels, "manualLevels");
    manualLevelProgressionCount = StoreCapped(manualLevelProgression, "manualLevelProgression");
    randomizedLevelCount = StoreCapped(randomizedLevels, "randomizedLevels");
    randomizedLevelRythmCount = StoreCapped(randomizedLevelRythms, "randomizedLevelRythms");
    finisherSequenceCount = StoreCapped(finisherSequences, "finisherSequences");

    // Soft checks: the rules below still apply as written (first match wins), the lines say what is odd.
    std::set<std::string> seen;
    for (const ManualLevel& level : manualLevels)
        if (!seen.insert(level.i).second)
            engine::Log::Warning("[Levels] Duplicate manual level identifier ({0}); the first one is used",
                                 Shown(level.i));
    std::set<int> seenIndices;
    for (const ManualLevelProgressionData& entry : manualLevelProgression) {
        if (!seenIndices.insert(entry.n).second)
            engine::Log::Warning("[Levels] Duplicate manual level progression index ({0}); the first one is used",
                                 entry.n);
        if (entry.n < 0) engine::Log::Warning("[Levels] Manual level progression index {0} is never reached", entry.n);
    }
    for (const RandomizedLevel& entry : randomizedLevels)
        if (entry.u < 0)
            engine::Log::Warning("[Levels] Randomized level unlock index {0} is below 0; unlocked from the start",
                                 entry.u);
}

// ---- Level choice -----------------------------------------------------------------------------------------

void LevelManager::UseLevel(LevelData* level, bool debug, const char* logLine) {
    currentLevelData = level;
    currentLevelIsDebug = debug;
    if (logLine != nullptr) engine::Log::Info(logLine);
}

std::vector<std::unique_ptr<LevelData>>& LevelManager::OwnedLevelData() {
    static auto* owned = new std::vector<std::unique_ptr<LevelData>>();
    return *owned;
}

LevelData* LevelManager::AdoptLevelData(std::unique_ptr<LevelData> levelData) {
    LevelData* adopted = levelData.get();
    std::vector<std::unique_ptr<LevelData>>& ownedLevelData = OwnedLevelData();
    // Older generated levels go, except the one still current (it stays until the new one replaces it).
    std::erase_if(ownedLevelData,
                  [](const std::unique_ptr<LevelData>& owned) { return owned.get() != currentLevelData.Get(); });
    ownedLevelData.push_back(std::move(levelData));
    return adopted;
}

std::string LevelManager::PackagedLevelKey(int levelIndex) const {
    const int level = std::max(levelIndex, 0);
    if (level < tutorialLevelCount) return fmt::format("Tutorial_{0:04d}", level);
    const int cycle = normalLevelCount > 0 ? normalLevelCount : 1;
    return fmt::format("Level_{0:04d}", (level - tutorialLevelCount) % cycle);
}

engine::Sequence LevelManager::SetCurrentLevelData() {
    const int level = Save::gameData.currentLevel;
    engine::Ref<LevelManager> self(this);
    auto delivered = std::make_shared<LevelData*>(nullptr);
    LevelCallback keep = [delivered](LevelData* data) { *delivered = data; };

    const GameDebugger* debugger = GameDebugger::Get();
    if (PatternData* pattern = debugger ? debugger->debugPattern.Get() : nullptr) {
        auto data = std::make_unique<LevelData>();
        data->SetName("DebugPatternLevel");
        data->levelType = LevelType::Manual;
        data->manualPatterns.assign(5, engine::Ref<PatternData>(pattern));
        UseLevel(AdoptLevelData(std::move(data)), true, "[Levels] Spawning debug pattern level");
        co_return;
    }
    if (LevelData* debugLevel = debugger ? debugger->debugLevel.Get() : nullptr) {
        UseLevel(debugLevel, true, "[Levels] Spawning debug level");
        co_return;
    }
    if (debugger != nullptr && !debugger->debugLevelString.empty()) {
        co_await ParseLevelString(debugger->debugLevelString, keep);
        if (self) self->UseLevel(*delivered, true, "[Levels] Spawning debug level using string");
        co_return;
    }
    if (manualLevelCount > 0) {
        if (const ManualLevel* manual = ManualLevelExists(level)) {
            const bool debug = usingDebugManualLevels;
            co_await ParseManualLevel(*manual, keep);
            if (self) self->UseLevel(*delivered, debug, "[Levels] Spawning JSON manual level");
            co_return;
        }
    }
    if (randomizedLevelCount <= 0) {
        currentLevelIsTutorial = level < tutorialLevelCount;
        co_await LoadPackagedLevel(PackagedLevelKey(level));
        co_return;
    }
    const bool debug = usingDebugRandomizedLevels;
    co_await GetRandomizedLevel(level, keep);
    if (self) self->UseLevel(*delivered, debug, "[Levels] Spawning JSON randomized level");
}

engine::Sequence LevelManager::LoadPackagedLevel(std::string key) {
    auto arrived = std::make_shared<LevelData*>(nullptr);
    const std::optional<AssetManager::ResourceLocation> location = AssetManager::AssetKeyToLocation(key);
    if (location && location->type == "data") {
        // Named first: g++ 12 mishandles lambda temporaries inside co_await.
        std::function<void(LevelData*)> keep = [arrived](LevelData* data) { *arrived = data; };
        co_await AssetManager::LoadAssetAsync<LevelData>(&*location, std::move(keep));
    }
    if (*arrived != nullptr) UseLevel(*arrived, false, nullptr);
    if (!currentLevelData)
        engine::Log::Error("Level not found (" + key + ")");
    else
        engine::Log::Info("[Levels] Spawning local level");
}

const LevelManager::ManualLevel* LevelManager::ManualLevelExists(int levelIndex) const {
    std::string id;
    for (const ManualLevelProgressionData& entry : manualLevelProgression) {
        if (entry.n == levelIndex) {
            id = entry.i;
            break;
        }
    }
    for (const ManualLevel& manual : manualLevels)
        if (manual.i == id) return &manual;
    return nullptr;
}

// ---- Level builders ---------------------------------------------------------------------------------------

engine::Sequence LevelManager::LoadPatternData(std::string patternName, PatternCallback callback) {
    auto arrived = std::make_shared<PatternData*>(nullptr);
    // Only catalogue data assets are loaded: a name is a key, never a path, and other kinds of asset
    // (scenes, prefabs) are not worth loading to find out they are not patterns.
    const std::optional<AssetManager::ResourceLocation> location =
        patternName.empty() ? std::nullopt : AssetManager::AssetKeyToLocation(patternName);
    if (location && location->type == "data") {
        std::function<void(PatternData*)> keep = [arrived](PatternData* data) { *arrived = data; };
        co_await AssetManager::LoadAssetAsync<PatternData>(&*location, std::move(keep));
    }
    if (*arrived == nullptr) engine::Log::Error("Failed to load PatternData (" + Shown(patternName) + ")");
    if (callback) callback(*arrived);
}

engine::Sequence LevelManager::LoadPatternList(std::string levelName, std::string patternList, LevelCallback callback) {
    if (patternList.size() > MAX_CATALOGUE_TEXT) {
        engine::Log::Warning("[Levels] Pattern list of {0} is {1} characters long, reading the first {2}",
                             Shown(levelName), patternList.size(), MAX_CATALOGUE_TEXT);
        patternList.resize(MAX_CATALOGUE_TEXT);
    }
    std::vector<std::string> names = SplitAll(patternList);
    if (names.size() > static_cast<std::size_t>(MAX_LEVEL_PATTERNS)) {
        engine::Log::Warning("[Levels] Level {0} lists {1} patterns, keeping the first {2}", Shown(levelName),
                             names.size(), MAX_LEVEL_PATTERNS);
        names.resize(MAX_LEVEL_PATTERNS);
    }
    auto data = std::make_unique<LevelData>();
    data->SetName(levelName);
    data->levelType = LevelType::Manual;
    auto patterns = std::make_shared<std::vector<engine::Ref<PatternData>>>();
    for (std::string& name : names) {
        PatternCallback append = [patterns](PatternData* pattern) { patterns->emplace_back(pattern); };
        co_await LoadPatternData(std::move(name), append);
    }
    data->manualPatterns = std::move(*patterns);
    LevelData* adopted = AdoptLevelData(std::move(data));
    if (callback) callback(adopted);
}

engine::Sequence LevelManager::ParseManualLevel(ManualLevel manualLevel, LevelCallback callback) {
    co_await LoadPatternList("ManualLevel_" + manualLevel.i, manualLevel.p, std::move(callback));
}

engine::Sequence LevelManager::ParseLevelString(std::string levelString, LevelCallback callback) {
    co_await LoadPatternList("DebugStringLevel", std::move(levelString), std::move(callback));
}

engine::Sequence LevelManager::GetRandomizedLevel(int levelIndex, LevelCallback callback) {
    auto data = std::make_unique<LevelData>();
    data->SetName("RandomizedLevel_" + std::to_string(levelIndex));
    data->levelType = LevelType::Randomized;
    int length = GetRandomizedLevelLength(levelIndex);
    if (length < 0) {
        engine::Log::Warning("[Levels] Randomized level length {0} for level {1} is below 0, using 0", length,
                             levelIndex);
        length = 0;
    } else if (length > MAX_LEVEL_PATTERNS - 2) {
        engine::Log::Warning("[Levels] Randomized level length {0} for level {1} is above the maximum, using {2}",
                             length, levelIndex, MAX_LEVEL_PATTERNS - 2);
        length = MAX_LEVEL_PATTERNS - 2;
    }
    data->levelLength = length;
    data->uniquePatterns = Tribbon::remoteConfig.randomizedLevelUniquePatterns;
    data->patternSequence = GetRandomizedLevelSequence();

    // Pools: every unlocked entry in catalogue order, start then main then end names, skipping empty names.
    std::vector<std::pair<std::string, int>> names;  // name, pool (0 start, 1 main, 2 end)
    int poolSizes[3] = {0, 0, 0};
    bool capped = false;
    for (const RandomizedLevel& entry : randomizedLevels) {
        if (entry.u > levelIndex) continue;
        const std::string* lists[3] = {&entry.s, &entry.m, &entry.e};
        for (int pool = 0; pool < 3; ++pool) {
            const std::string& text =
                lists[pool]->size() > MAX_CATALOGUE_TEXT ? lists[pool]->substr(0, MAX_CATALOGUE_TEXT) : *lists[pool];
            for (std::string& name : SplitAll(text)) {
                if (name.empty()) continue;
                if (poolSizes[pool] >= MAX_POOL_PATTERNS) {
                    capped = true;
                    continue;
                }
                ++poolSizes[pool];
                names.emplace_back(std::move(name), pool);
            }
        }
    }
    if (capped)
        engine::Log::Warning(
            "[Levels] Randomized level pools of level {0} hold more than {1} names each; the rest "
            "is left out",
            levelIndex, MAX_POOL_PATTERNS);

    auto pools = std::make_shared<std::array<std::vector<engine::Ref<PatternData>>, 3>>();
    for (auto& [name, pool] : names) {
        const int target = pool;
        PatternCallback append = [pools, target](PatternData* pattern) {
            (*pools)[static_cast<std::size_t>(target)].emplace_back(pattern);
        };
        co_await LoadPatternData(std::move(name), append);
    }
    data->startPatterns = std::move((*pools)[0]);
    data->mainPatterns = std::move((*pools)[1]);
    data->endPatterns = std::move((*pools)[2]);
    LevelData* adopted = AdoptLevelData(std::move(data));
    if (callback) callback(adopted);
}

int LevelManager::GetRandomizedLevelLength(int levelIndex) {
    const LevelManager* self = instance.Get();
    const std::vector<RandomizedLevelRythm>* rythms =
        self ? &self->randomizedLevelRythms : &Tribbon::remoteConfig.randomizedLevelRythmsJson.randomizedLevelRythms;
    if (rythms->empty()) return 5;
    const RandomizedLevelRythm* chosen = nullptr;
    for (const RandomizedLevelRythm& rythm : *rythms)
        if (rythm.l <= levelIndex && (chosen == nullptr || rythm.l > chosen->l)) chosen = &rythm;
    if (chosen == nullptr) return 5;
    const std::string text =
        chosen->r.size() > MAX_CATALOGUE_TEXT ? chosen->r.substr(0, MAX_CATALOGUE_TEXT) : chosen->r;
    const std::vector<std::string> parts = SplitAll(text);
    const int k = static_cast<int>(parts.size());
    const int part = ((levelIndex % k) + k) % k;
    return ParseDecimal(parts[static_cast<std::size_t>(part)]);
}

std::string LevelManager::GetRandomizedLevelSequence() {
    const std::string& all = Tribbon::remoteConfig.randomizedLevelSequences;
    if (all.empty()) return "";
    const std::vector<std::string> parts =
        SplitAll(all.size() > MAX_CATALOGUE_TEXT ? all.substr(0, MAX_CATALOGUE_TEXT) : all);
    const int index = engine::Random::Shared().Range(0, static_cast<int>(parts.size()));
    return parts[static_cast<std::size_t>(index)];
}

std::string LevelManager::GetFinisherSequence(int levelIndex) {
    const LevelManager* self = instance.Get();
    const std::vector<FinisherSequence>& all =
        self ? self->finisherSequences : Tribbon::remoteConfig.finisherSequencesJson.finisherSequences;
    const FinisherSequence* best = nullptr;
    for (const FinisherSequence& sequence : all)
        if (sequence.l <= levelIndex && (best == nullptr || sequence.l > best->l)) best = &sequence;
    if (best == nullptr) return "";
    std::vector<const FinisherSequence*> candidates;
    for (const FinisherSequence& sequence : all)
        if (sequence.l == best->l) candidates.push_back(&sequence);
    if (candidates.size() > 1) {
        const std::string& previous = Save::gameData.previousFinisherSequence;
        auto it = std::find_if(candidates.begin(), candidates.end(),
                               [&](const FinisherSequence* s) { return s->f == previous; });
        if (it != candidates.end()) candidates.erase(it);
    }
    engine::Random own(levelIndex + 420);
    const int index = own.Range(0, static_cast<int>(candidates.size()));
    return candidates[static_cast<std::size_t>(index)]->f;
}

std::vector<std::string> LevelManager::SplitNames(const std::string& text) { return SplitAll(text); }

std::vector<std::string> LevelManager::ValidatePatterns(const std::vector<std::string>& patternNames) {
    std::vector<std::string> valid;
    std::set<std::string> seen;
    for (const std::string& name : patternNames) {
        if (name.empty() || seen.count(name) != 0) continue;
        seen.insert(name);
        if (AssetManager::ResourceKeyExists(name)) valid.push_back(name);
    }
    return valid;
}

// ---- Spawn ------------------------------------------------------------------------------------------------

void LevelManager::OnAssetsInitialized() { engine::StartSequence(*this, SpawnCurrentLevel()); }

engine::Sequence LevelManager::SpawnCurrentLevel() {
    engine::Ref<LevelManager> self(this);
    engine::Random::Shared().InitState(Save::gameData.currentLevel);
    co_await SetCurrentLevelData();
    if (!self) co_return;

    LevelGenerator* generator = LevelGenerator::instance.Get();
    if (generator == nullptr) {
        engine::Log::Error("[Levels] No level generator in the scene; no level is spawned");
        OnEnvironmentApplied();
        co_return;
    }
    currentLevelPatterns = generator->GenerateLevel(currentLevelData.Get());
    currentLevelPatternsCount = static_cast<int>(currentLevelPatterns.size());
    currentLevelPatternPresent = currentLevelPatternsCount > 0;
    currentPatternIndex = 0;
    lastPatternCompleted = false;
    if (currentLevelPatternPresent) {
        currentPattern = currentLevelPatterns[0];
        if (currentLevelPatternsCount > 1)
            if (Pattern* second = currentLevelPatterns[1].Get()) second->PreviousPatternStarted();
        RefreshPatternActivation();
    }
    currentLevelPathNodes.clear();
    railGroups.clear();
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

    levelReady = false;
    EnvironmentManager* environments = EnvironmentManager::instance.Get();
    if (environments == nullptr) {
        engine::Log::Warning("[Levels] No environment manager in the scene; the level is set up without one");
        OnEnvironmentApplied();
        co_return;
    }
    LevelData* data = currentLevelData.Get();
    if (Environment* theme = data ? data->environmentTheme.Get() : nullptr)
        theme->Apply();
    else
        environments->ApplyCurrentEnvironment();
    // The environment-applied event normally sets the level up (OnEnvironmentApplied). If the application
    // failed (no environment at all), the level is still set up so the run can start.
    for (int frame = 0; frame < ENVIRONMENT_WAIT_FRAMES; ++frame) {
        if (!self || self->levelReady) co_return;
        co_await engine::NextFrame{};
    }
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
    currentLevelGroundHeight = 0.0f;
    levelPosX.Clear();
    levelPosY.Clear();
    levelPosZ.Clear();
    const int count = currentLevelPathNodeCount;
    if (count == 0) return;

    engine::Vector3 prev = currentLevelPathNodes[0]->WorldPosition();
    float total = 0.0f;
    engine::Vector3 lastDirection = currentLevelPathNodes[0]->GetTransform().Forward();
    for (int k = 0; k < count; ++k) {
        PathNode* node = currentLevelPathNodes[static_cast<std::size_t>(k)].Get();
        const engine::Vector3 p = node->WorldPosition();
        if (p.y < currentLevelGroundHeight) currentLevelGroundHeight = p.y;
        const float dx = p.x - prev.x;
        const float dz = p.z - prev.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        total += d;
        node->index = k;
        node->position = total;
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
            const engine::Vector3 direction = p - before->WorldPosition();
            // A node on top of the next one has no direction of its own: it keeps the path's direction.
            if (direction.SqrMagnitude() > 1e-8f) lastDirection = direction;
            if (k >= 2) before->GetTransform().SetRotation(engine::Quaternion::LookRotation(lastDirection));
        }
        if (k < count - 1) node->nextNode = currentLevelPathNodes[static_cast<std::size_t>(k + 1)];
        prev = p;
    }
    if (count > 2) {
        Kelvaro::Math::Curves::MakeCurveTangentsLinear(levelPosX);
        Kelvaro::Math::Curves::MakeCurveTangentsLinear(levelPosY);
        Kelvaro::Math::Curves::MakeCurveTangentsLinear(levelPosZ);
    }
    if (count >= 2) {
        PathNode* last = currentLevelPathNodes[static_cast<std::size_t>(count - 1)].Get();
        const engine::Vector3 direction =
            last->WorldPosition() - currentLevelPathNodes[static_cast<std::size_t>(count - 2)]->WorldPosition();
        if (direction.SqrMagnitude() > 1e-8f) lastDirection = direction;
        last->GetTransform().SetRotation(engine::Quaternion::LookRotation(lastDirection));
    }
}

engine::Vector3 LevelManager::GetPathPosition(float distance) const {
    return {levelPosX.Evaluate(distance), levelPosY.Evaluate(distance), levelPosZ.Evaluate(distance)};
}

float LevelManager::GetLevelTime(float pathDistance, const engine::Vector3& worldPosition) const {
    const float length = currentLevelLength;
    if (pathDistance >= length) return 1.0f;
    if (length <= 0.0f) return 0.0f;
    const engine::Vector3 p{worldPosition.x, 0.0f, worldPosition.z};
    float lo = 0.0f;
    float hi = length;
    float best = 0.0f;
    float bestDistance = std::numeric_limits<float>::infinity();
    float step = 0.0f;
    do {
        step = std::fabs(hi - lo) / 10.0f;
        if (step <= 0.0f) break;
        for (float t = lo; t < hi; t += step) {
            const engine::Vector3 onPath{levelPosX.Evaluate(t), 0.0f, levelPosZ.Evaluate(t)};
            const float d = (p - onPath).Magnitude();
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
    return GetLevelTime(pawn->physics.position.x, pawn->GetTransform().GetPosition());
}

// ---- Run state --------------------------------------------------------------------------------------------

void LevelManager::RefreshPatternActivation() {
    if (currentLevelPatterns.empty()) return;
    LevelGenerator* generator = LevelGenerator::instance.Get();
    for (int i = 0; i < static_cast<int>(currentLevelPatterns.size()); ++i) {
        Pattern* pattern = currentLevelPatterns[static_cast<std::size_t>(i)].Get();
        if (pattern == nullptr) continue;
        const bool wanted =
            currentPatternIndex - activePatternsBehind <= i && i <= currentPatternIndex + activePatternsInFront;
        if (wanted == pattern->IsActive()) continue;
        pattern->SetPatternActive(wanted);
        if (wanted && generator != nullptr && generator->levelGenerated) generator->BatchPattern(pattern);
    }
}

void LevelManager::CurrentPatternCompleted() {
    if (lastPatternCompleted) return;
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
        lastPatternCompleted = true;
    }
}

void LevelManager::CollectGems(int amount) {
    gemsCollected += amount;
    GameEvents::EventManager::refreshGemCountEvent.Invoke();
}

void LevelManager::CollectKeys(int amount) {
    keysCollected += amount;
    if (Save::gameData.keyCount + keysCollected > 2) GameEvents::EventManager::maxKeysCollectedEvent.Invoke();
    GameEvents::EventManager::refreshKeyCountEvent.Invoke();
}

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
