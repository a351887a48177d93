/*
 * Fills the catalogue lists and turns a level index into the current level. ParseJsonLevels runs
 * first, since SetCurrentLevelData tests the counts it stores; with those at zero and no debug
 * override the choice falls to packaged levels. The builders load patterns one after another, hand
 * the finished LevelData to AdoptLevelData, which owns it, and pass the raw pointer to a callback;
 * UseLevel then makes it current. Owned levels, the current level and its debug flag are
 * process-wide, while the lists belong to one catalogue object, which static look-ups reach
 * through liveCatalogue.
 */
#include "game/levels/LevelCatalogue.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <set>

#include "engine/assets/AssetStore.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/assets/AssetManager.h"
#include "game/flow/GameDebugger.h"
#include "game/flow/Save.h"
#include "game/sdk/Tribbon.h"

// Sections: helpers · catalogue parsing · level choice · level builders.

namespace {

constexpr std::size_t MAX_CATALOGUE_ENTRIES = 1024;
constexpr int MAX_POOL_PATTERNS = 256;

/// Splits at ';' keeping empty parts.
std::vector<std::string> SplitAll(const std::string& text) {
    // The last part is added after the loop, so the result has at least one element: "a;;b" gives
    // "a", "" and "b", and an empty text gives one empty part. Callers rely on this when they
    // divide by the size or index into the parts.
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
    // Blanks around the number are allowed, but anything else beside it makes the result 0: " 12 "
    // gives 12, "12a" and "1 2" give 0.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i >= text.size()) return 0;
    long long value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (text[i] - '0');
        // Checked after each digit, so value cannot overflow long long however long the text is.
        // The test is on the magnitude, before the sign, so -2147483648 also gives 0.
        if (value > std::numeric_limits<int>::max()) return 0;
    }
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (digits == 0 || i != text.size()) return 0;
    return static_cast<int>(negative ? -value : value);
}

template <class Holder, class Entry>
void ReadDebugJson(const std::string& text, const char* what, std::vector<Entry> Holder::*list,
                   std::vector<Entry>& out) {
    // With exceptions switched off a malformed text yields a discarded value, which the next test
    // catches together with valid JSON that is not an object.
    const engine::Json doc = engine::Json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Warning("[Levels] {0} is not a JSON object; that catalogue part stays empty", what);
        // Without this the entries of an earlier parse would stay in the list.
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

void LevelCatalogue::ParseJsonLevels() {
    const GameDebugger* debugger = GameDebugger::Get();
    const std::string none;
    const std::string& debugManual = debugger ? debugger->debugManualLevelsJSON : none;
    const std::string& debugProgression = debugger ? debugger->debugManualLevelProgressionJSON : none;
    const std::string& debugRandomized = debugger ? debugger->debugRandomizedLevelsJSON : none;
    const RemoteGameConfig& remote = Tribbon::remoteConfig;
    // Each part is overridden by itself, so a debug progression can name levels from the remote
    // manual list. A flag depends only on its text being non-empty: a text that is not a JSON
    // object leaves that part empty, without falling back to the remote one.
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

void LevelCatalogue::UseLevel(LevelData* level, bool debug, const char* logLine) {
    // The level and its debug flag change together so that they describe the same level. A null
    // logLine means the caller writes its own line, as LoadPackagedLevel does.
    currentLevelData = level;
    currentLevelIsDebug = debug;
    if (logLine != nullptr) engine::Log::Info(logLine);
}

std::vector<std::unique_ptr<LevelData>>& LevelCatalogue::OwnedLevelData() {
    static auto* owned = new std::vector<std::unique_ptr<LevelData>>();
    return *owned;
}

// Returns the raw pointer, read before the move empties levelData. Old entries are dropped before
// the new one is added, because the new one is not current yet and would be erased too. With A
// current and B left over, adopting C frees B and keeps A and C. A caller must make its level
// current before the next adoption, or that adoption destroys it.
LevelData* LevelCatalogue::AdoptLevelData(std::unique_ptr<LevelData> levelData) {
    LevelData* adopted = levelData.get();
    std::vector<std::unique_ptr<LevelData>>& ownedLevelData = OwnedLevelData();
    // Older generated levels go, except the one still current (it stays until the new one replaces it).
    std::erase_if(ownedLevelData,
                  [](const std::unique_ptr<LevelData>& owned) { return owned.get() != currentLevelData.Get(); });
    ownedLevelData.push_back(std::move(levelData));
    return adopted;
}

// Negative indices count as 0. With 3 tutorial and 10 normal levels, index 2 gives Tutorial_0002
// and index 15 gives Level_0002, from (15 - 3) % 10. A normal count of 0 or less becomes a cycle
// of 1, which avoids a division by zero.
std::string LevelCatalogue::PackagedLevelKey(int levelIndex, LevelCounts counts) {
    const int level = std::max(levelIndex, 0);
    if (level < counts.tutorialLevelCount) return fmt::format("Tutorial_{0:04d}", level);
    const int cycle = counts.normalLevelCount > 0 ? counts.normalLevelCount : 1;
    return fmt::format("Level_{0:04d}", (level - counts.tutorialLevelCount) % cycle);
}

// Stops at the first source that applies: debug pattern, debug level, debug string, manual level,
// then packaged levels when the randomized list is empty, else a randomized level. The level index
// is copied at the start, so a save that changes during a wait does not mix two levels.
engine::Sequence LevelCatalogue::SetCurrentLevelData(LevelCounts counts) {
    const int level = Save::gameData.currentLevel;
    engine::Ref<engine::Object> self(owner);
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
        if (self) UseLevel(*delivered, true, "[Levels] Spawning debug level using string");
        co_return;
    }
    if (manualLevelCount > 0) {
        if (const ManualLevel* manual = ManualLevelExists(level)) {
            // Read before the wait; after it only locals and static members are used, so the rest
            // of the sequence does not touch this catalogue object.
            const bool debug = usingDebugManualLevels;
            co_await ParseManualLevel(*manual, keep);
            if (self) UseLevel(*delivered, debug, "[Levels] Spawning JSON manual level");
            co_return;
        }
    }
    if (randomizedLevelCount <= 0) {
        currentLevelIsTutorial = level < counts.tutorialLevelCount;
        co_await LoadPackagedLevel(PackagedLevelKey(level, counts));
        co_return;
    }
    const bool debug = usingDebugRandomizedLevels;
    co_await GetRandomizedLevel(level, keep);
    if (self) UseLevel(*delivered, debug, "[Levels] Spawning JSON randomized level");
}

engine::Sequence LevelCatalogue::LoadPackagedLevel(std::string key) {
    auto arrived = std::make_shared<LevelData*>(nullptr);
    const std::optional<AssetManager::ResourceLocation> location = AssetManager::AssetKeyToLocation(key);
    if (location && location->type == "data") {
        // Named first: g++ 12 mishandles lambda temporaries inside co_await.
        std::function<void(LevelData*)> keep = [arrived](LevelData* data) { *arrived = data; };
        co_await AssetManager::LoadAssetAsync<LevelData>(&*location, std::move(keep));
    }
    // A failed load leaves the earlier current level and its flag in place, and the error line is
    // written only when there is no such level.
    if (*arrived != nullptr) UseLevel(*arrived, false, nullptr);
    if (!currentLevelData)
        engine::Log::Error("Level not found (" + key + ")");
    else
        engine::Log::Info("[Levels] Spawning local level");
}

// Goes from index to identifier to level, first match in both lists: with a progression entry of n
// 7 and i "b", index 7 gives the first manual level whose i is "b". The pointer leads into
// manualLevels and is valid only until that list changes; ParseManualLevel, which waits, takes a
// copy.
const LevelCatalogue::ManualLevel* LevelCatalogue::ManualLevelExists(int levelIndex) const {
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

engine::Sequence LevelCatalogue::LoadPatternData(std::string patternName, PatternCallback callback) {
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
    // The callback also runs with nullptr, so a caller that appends the result keeps one slot per
    // name, and LevelData::Validate can report the index of a missing manual pattern.
    if (callback) callback(*arrived);
}

engine::Sequence LevelCatalogue::LoadPatternList(std::string levelName, std::string patternList,
                                                 LevelCallback callback) {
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
        // Each load finishes before the next starts, so the patterns arrive in list order. Empty
        // names are not skipped here: "a;;b" gives three slots, the middle one null.
        co_await LoadPatternData(std::move(name), append);
    }
    data->manualPatterns = std::move(*patterns);
    // Adopted only after the last wait: until then the unique_ptr owns the level, so dropping the
    // sequence frees it and an adoption made meanwhile cannot erase it.
    LevelData* adopted = AdoptLevelData(std::move(data));
    if (callback) callback(adopted);
}

engine::Sequence LevelCatalogue::ParseManualLevel(ManualLevel manualLevel, LevelCallback callback) {
    co_await LoadPatternList("ManualLevel_" + manualLevel.i, manualLevel.p, std::move(callback));
}

engine::Sequence LevelCatalogue::ParseLevelString(std::string levelString, LevelCallback callback) {
    co_await LoadPatternList("DebugStringLevel", std::move(levelString), std::move(callback));
}

engine::Sequence LevelCatalogue::GetRandomizedLevel(int levelIndex, LevelCallback callback) {
    auto data = std::make_unique<LevelData>();
    data->SetName("RandomizedLevel_" + std::to_string(levelIndex));
    data->levelType = LevelType::Randomized;
    int length = GetRandomizedLevelLength(levelIndex);
    if (length < 0) {
        engine::Log::Warning("[Levels] Randomized level length {0} for level {1} is below 0, using 0", length,
                             levelIndex);
        length = 0;
    } else if (length > MAX_LEVEL_PATTERNS - 2) {
        // Leaves two places besides the main patterns within the 64 of a level, so the maximum is
        // 62 and a length of 100 becomes 62.
        engine::Log::Warning("[Levels] Randomized level length {0} for level {1} is above the maximum, using {2}",
                             length, levelIndex, MAX_LEVEL_PATTERNS - 2);
        length = MAX_LEVEL_PATTERNS - 2;
    }
    data->levelLength = length;
    data->uniquePatterns = Tribbon::remoteConfig.randomizedLevelUniquePatterns;
    data->patternSequence = GetRandomizedLevelSequence();

    // Pools: every unlocked entry in catalogue order, start then main then end names, skipping empty names.
    std::vector<std::pair<std::string, int>> names;  // name, pool (0 start, 1 main, 2 end)
    // The sizes run over all unlocked entries, so those that come first in the catalogue fill a
    // pool first. Names are not compared: one listed twice takes two places in its pool.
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
    // Waiting begins only here, after the pass over randomizedLevels has ended, so no reference
    // into that member list is held while a load is pending.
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

// Picks the rhythm with the largest l not above the index, then one part of its r, cycling with
// the index itself and not with the distance from l. With l 0 "3;4" and l 10 "5;6;8", index 14
// takes the second rhythm and part 14 % 3 = 2, so the length is 8.
int LevelCatalogue::GetRandomizedLevelLength(int levelIndex) {
    const LevelCatalogue* self = liveCatalogue ? liveCatalogue() : nullptr;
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
    // The second remainder keeps the part in range for a negative index: -1 % 3 is -1 in C++, and
    // (-1 + 3) % 3 gives 2.
    const int part = ((levelIndex % k) + k) % k;
    return ParseDecimal(parts[static_cast<std::size_t>(part)]);
}

std::string LevelCatalogue::GetRandomizedLevelSequence() {
    const std::string& all = Tribbon::remoteConfig.randomizedLevelSequences;
    if (all.empty()) return "";
    const std::vector<std::string> parts =
        SplitAll(all.size() > MAX_CATALOGUE_TEXT ? all.substr(0, MAX_CATALOGUE_TEXT) : all);
    // Empty parts take part in the draw, so "a;;b" may also give an empty sequence. The draw
    // advances the shared generator, which shifts later draws made from it.
    const int index = engine::Random::Shared().Range(0, static_cast<int>(parts.size()));
    return parts[static_cast<std::size_t>(index)];
}

// Finds the largest l not above the index, then gathers the sequences that share it. With A at 0,
// B and C at 5 and D at 20, index 7 leaves B and C; if the save names B as the previous one, C is
// the result. The saved name is read here, not updated.
std::string LevelCatalogue::GetFinisherSequence(int levelIndex) {
    const LevelCatalogue* self = liveCatalogue ? liveCatalogue() : nullptr;
    const std::vector<FinisherSequence>& all =
        self ? self->finisherSequences : Tribbon::remoteConfig.finisherSequencesJson.finisherSequences;
    const FinisherSequence* best = nullptr;
    for (const FinisherSequence& sequence : all)
        if (sequence.l <= levelIndex && (best == nullptr || sequence.l > best->l)) best = &sequence;
    if (best == nullptr) return "";
    std::vector<const FinisherSequence*> candidates;
    for (const FinisherSequence& sequence : all)
        if (sequence.l == best->l) candidates.push_back(&sequence);
    // The previous sequence is dropped only when there is a choice, and at most one entry is
    // erased, so at least one candidate is left for the draw.
    if (candidates.size() > 1) {
        const std::string& previous = Save::gameData.previousFinisherSequence;
        auto it = std::find_if(candidates.begin(), candidates.end(),
                               [&](const FinisherSequence* s) { return s->f == previous; });
        if (it != candidates.end()) candidates.erase(it);
    }
    // A local generator seeded from the index gives the same pick each time the same index, list
    // and previous sequence come in, and leaves the shared generator untouched.
    engine::Random own(levelIndex + 420);
    const int index = own.Range(0, static_cast<int>(candidates.size()));
    return candidates[static_cast<std::size_t>(index)]->f;
}

std::vector<std::string> LevelCatalogue::SplitNames(const std::string& text) { return SplitAll(text); }

std::vector<std::string> LevelCatalogue::ValidatePatterns(const std::vector<std::string>& patternNames) {
    std::vector<std::string> valid;
    std::set<std::string> seen;
    for (const std::string& name : patternNames) {
        if (name.empty() || seen.count(name) != 0) continue;
        // Noted before the look-up, so an unknown name that appears twice is looked up once.
        seen.insert(name);
        if (AssetManager::ResourceKeyExists(name)) valid.push_back(name);
    }
    return valid;
}
