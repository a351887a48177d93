/*
 * Builds a level's objects in two passes. GenerateLevel turns a LevelData, or null, into a list of
 * pattern entries and places their prefabs in a chain, where a pattern starts at the end point of
 * the one before it. GenerateFinisher comes second, because it attaches to the last live pattern
 * in LevelManager's currentLevelPatterns, which the caller must have filled from the first pass.
 * It splits the finisher sequence into tokens and hands them to SpawnFinishBlock, sharing
 * finishPattern and finisherStart with it. Random picks come from one shared generator, so the
 * order of the draws is part of the result.
 */
#include "game/levels/LevelGenerator.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/assets/AssetStore.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/StaticBatching.h"
#include "game/flow/Save.h"
#include "game/levels/LevelManager.h"
#include "game/pickups/FinishBlock.h"

namespace {

/// Patterns of a level with fewer than this are topped up with the fallback pattern.
constexpr int MIN_LEVEL_PATTERNS = 2;
/// Gems of the reward block spawned when a finisher sequence yields no block at all.
constexpr const char* SAFETY_REWARD_TOKEN = "20";

// Returns an index below count, so count must be above 0. LevelManager::SpawnCurrentLevel seeds
// this shared generator with the level number; adding, dropping or reordering a draw changes the
// later picks of existing levels.
int Draw(int count) { return engine::Random::Shared().Range(0, count); }

// The list must not be empty. The result is a reference into the list, so it lasts only as long as
// the list is left unchanged.
template <class T>
const T& DrawOne(const std::vector<T>& list) {
    return list[static_cast<std::size_t>(Draw(static_cast<int>(list.size())))];
}

/// An ordered map from pattern type to patterns, types in order of first appearance.
using TypeLists = std::vector<std::pair<PatternType, std::vector<PatternData*>>>;

// Returns a pointer into lists, or nullptr for a type that has no entry. Adding a type through Get
// may move the storage and leave the pointer dangling.
std::vector<PatternData*>* Find(TypeLists& lists, PatternType type) {
    for (auto& [t, list] : lists)
        if (t == type) return &list;
    return nullptr;
}

// Creates an empty list for a type seen for the first time. Appending at the end keeps the types
// in order of first appearance, which keeps seeded draws by index repeatable.
std::vector<PatternData*>& Get(TypeLists& lists, PatternType type) {
    if (std::vector<PatternData*>* found = Find(lists, type)) return *found;
    lists.emplace_back(type, std::vector<PatternData*>{});
    return lists.back().second;
}

std::string LevelName(const LevelData* levelData) {
    return levelData != nullptr ? levelData->GetName() : std::string("FallbackLevel");
}

}  // namespace

void LevelGenerator::Awake() { instance = this; }

// The order of the tests is the precedence when a token holds several letters: "BF" is a Boost
// because B is tested before F. A token with none of the four letters, such as "20" or an empty
// one, is a Reward.
FinishBlockType LevelGenerator::TokenType(const std::string& token) {
    if (token.find('J') != std::string::npos) return FinishBlockType::Jackpot;
    if (token.find('B') != std::string::npos) return FinishBlockType::Boost;
    if (token.find('F') != std::string::npos) return FinishBlockType::Forward;
    if (token.find('S') != std::string::npos) return FinishBlockType::Stairs;
    return FinishBlockType::Reward;
}

// A letter with several types leaves the choice to a draw in GetRandomMainPatterns, so the order
// inside a list affects what a given seed produces. The match is case-sensitive: 'f' is unknown.
std::vector<PatternType> LevelGenerator::LetterTypes(char letter) {
    switch (letter) {
        case 'F':
            return {PatternType::Forward};
        case 'R':
            return {PatternType::RightTurn};
        case 'L':
            return {PatternType::LeftTurn};
        case 'T':
            return {PatternType::LeftTurn, PatternType::RightTurn};
        case 'E':
            return {PatternType::Elevated};
        case 'G':
            return {PatternType::Gap};
        case 'S':
            return {PatternType::Forward, PatternType::Elevated, PatternType::Gap};
        default:
            return {};
    }
}

// Can still return nullptr when no fallback pattern is set, so callers have to check the result or
// pass it on to code that does.
PatternData* LevelGenerator::OrFallback(PatternData* data) const {
    return data != nullptr ? data : fallbackPattern.Get();
}

PatternData* LevelGenerator::DrawFrom(const std::vector<engine::Ref<PatternData>>& pool) {
    // An empty pool has to be caught before DrawOne, which indexes into the list. A drawn entry
    // that is null is replaced as well.
    if (pool.empty()) return fallbackPattern.Get();
    return OrFallback(DrawOne(pool).Get());
}

// ---- Patterns ---------------------------------------------------------------------------------------------

std::vector<engine::Ref<Pattern>> LevelGenerator::GenerateLevel(LevelData* levelData) {
    // RefreshPatternActivation batches the patterns it switches on only while this flag is set.
    levelGenerated = true;
    const std::string name = LevelName(levelData);
    engine::GameObject* root = engine::GameObject::Create(name);
    levelInstance = &root->GetTransform();

    // Entries may be null up to the placement loop, which replaces them with the fallback pattern.
    // That lets the steps before it count and pad positions without caring whether their data
    // loaded.
    std::vector<PatternData*> entries;
    if (levelData == nullptr) {
        engine::Log::Error("[Levels] No level data to generate; spawning a level of fallback patterns");
    } else if (levelData->levelType == LevelType::Randomized) {
        if (levelData->startPatterns.empty())
            engine::Log::Warning("[Levels] Level {0} has no start patterns; using the fallback pattern", name);
        // Running order is start, main patterns, end. A levelLength of 5 therefore gives 7
        // entries.
        entries.push_back(DrawFrom(levelData->startPatterns));
        for (PatternData* main : GetRandomMainPatterns(levelData)) entries.push_back(main);
        if (levelData->endPatterns.empty())
            engine::Log::Warning("[Levels] Level {0} has no end patterns; using the fallback pattern", name);
        entries.push_back(DrawFrom(levelData->endPatterns));
    } else {
        for (const engine::Ref<PatternData>& entry : levelData->manualPatterns) entries.push_back(entry.Get());
    }
    // Only manual levels can exceed the limit, since GetRandomMainPatterns already leaves room for
    // the start and end patterns. The cut drops entries from the back, so the last one kept
    // becomes the pattern the finisher attaches to.
    if (entries.size() > static_cast<std::size_t>(LevelManager::MAX_LEVEL_PATTERNS)) {
        engine::Log::Warning("[Levels] Level {0} has {1} patterns, keeping the first {2}", name, entries.size(),
                             LevelManager::MAX_LEVEL_PATTERNS);
        entries.resize(LevelManager::MAX_LEVEL_PATTERNS);
    }
    // Without level data the list is still empty here, so both positions become fallback patterns.
    // A manual level with one pattern keeps it and gets one fallback after it.
    if (entries.size() < static_cast<std::size_t>(MIN_LEVEL_PATTERNS)) {
        if (levelData != nullptr)
            engine::Log::Warning("[Levels] Level {0} has {1} patterns; fallback patterns make it {2}", name,
                                 entries.size(), MIN_LEVEL_PATTERNS);
        entries.resize(MIN_LEVEL_PATTERNS, nullptr);
    }

    std::vector<engine::Ref<Pattern>> patterns;
    patterns.reserve(entries.size());
    // The pose at which the next pattern starts. It is carried from one turn of the loop to the
    // next.
    engine::Vector3 p;
    engine::Quaternion q = engine::Quaternion::Identity();
    for (PatternData* entry : entries) {
        PatternData* data = OrFallback(entry);
        // Data without a prefab counts as unusable, just like missing data. The fallback itself is
        // checked the same way; if it fails too, the entry is left out, so the returned list can
        // be shorter than entries, or empty.
        if (data == nullptr || !data->patternPrefab) {
            data = fallbackPattern.Get();
            if (data == nullptr || !data->patternPrefab) {
                engine::Log::Error("[Levels] No usable pattern for an entry of level {0}, and no fallback pattern",
                                   name);
                continue;
            }
        }
        engine::GameObject* instance = engine::Instantiate(&data->patternPrefab->GetGameObject(), root, p, q);
        Pattern* pattern = instance ? instance->GetComponent<Pattern>() : nullptr;
        if (pattern == nullptr) continue;
        // Patterns start switched off. RefreshPatternActivation later switches on those near the
        // runner.
        pattern->SetPatternActive(false);
        instance->GetTransform().SetPosition(p);
        instance->GetTransform().SetRotation(q);
        // Read only after this pattern has been placed, so that the end point's pose is its final
        // one in the level. A turn in one pattern thus carries over to the patterns after it.
        if (engine::Transform* end = pattern->endPoint.Get()) {
            p = end->GetPosition();
            q = end->GetRotation();
        } else {
            engine::Log::Error("[Levels] Pattern {0} has no end point; the next pattern starts at its origin",
                               data->GetName());
        }
        patterns.emplace_back(pattern);
    }
    return patterns;
}

// Works in three steps: group the pool by type, narrow it to the patterns uniquePatterns allows,
// then for each position choose a type first and a pattern of that type second. Types therefore
// compete as types, however many patterns each of them has.
std::vector<PatternData*> LevelGenerator::GetRandomMainPatterns(LevelData* levelData) {
    std::vector<PatternData*> result;
    if (levelData == nullptr) return result;
    const std::string& sequence = levelData->patternSequence;
    const bool usingSequence = !sequence.empty();
    // The 2 keeps room for the start and end patterns that GenerateLevel adds. A negative
    // levelLength becomes 0 and gives no main patterns.
    const int length = std::clamp(levelData->levelLength, 0, LevelManager::MAX_LEVEL_PATTERNS - 2);

    // A null entry counts as the fallback pattern, and a pattern listed twice is kept once, so
    // duplicates in the pool do not raise its chance of being drawn.
    TypeLists sorted;
    for (const engine::Ref<PatternData>& ref : levelData->mainPatterns) {
        PatternData* data = OrFallback(ref.Get());
        if (data == nullptr) continue;
        std::vector<PatternData*>& list = Get(sorted, data->patternType);
        if (std::find(list.begin(), list.end(), data) == list.end()) list.push_back(data);
    }
    // Reached when the pool is empty, or when all its entries are null and there is no fallback
    // either. In the second case the result holds null pointers, which GenerateLevel handles.
    if (sorted.empty()) {
        if (length > 0)
            engine::Log::Warning("[Levels] Level {0} has no main patterns; using the fallback pattern",
                                 levelData->GetName());
        result.assign(static_cast<std::size_t>(length), fallbackPattern.Get());
        return result;
    }

    TypeLists available;
    const int unique = levelData->uniquePatterns;
    if (unique <= 0) {
        available = sorted;
    } else if (usingSequence) {
        // With a sequence the limit applies to each type separately: a limit of 2 over three types
        // with four patterns each leaves 6 patterns. Each type in the pool keeps at least one
        // pattern, so a letter that could be served before the limit still can be.
        for (const auto& [type, list] : sorted) {
            std::vector<PatternData*> copy = list;
            const int picks = std::min(unique, static_cast<int>(copy.size()));
            for (int i = 0; i < picks; ++i) {
                const int index = Draw(static_cast<int>(copy.size()));
                Get(available, type).push_back(copy[static_cast<std::size_t>(index)]);
                // Removing the pick makes this a draw without replacement, so picks distinct
                // patterns are left.
                copy.erase(copy.begin() + index);
            }
        }
    } else {
        // Without a sequence the limit covers the whole level. Each round draws a type, then one
        // of its remaining patterns. With Forward {A, B}, Gap {C} and a limit of 4, drawing C
        // removes the Gap key, two more rounds take A and B, and the loop ends after 3 picks
        // because no key is left.
        TypeLists remaining = sorted;
        std::vector<PatternType> keys;
        for (const auto& entry : sorted) keys.push_back(entry.first);
        for (int i = 0; i < unique && !keys.empty(); ++i) {
            const int keyIndex = Draw(static_cast<int>(keys.size()));
            const PatternType type = keys[static_cast<std::size_t>(keyIndex)];
            // Refers into remaining, while Get below adds to available, so the reference stays
            // valid.
            std::vector<PatternData*>& list = *Find(remaining, type);
            const int index = Draw(static_cast<int>(list.size()));
            Get(available, type).push_back(list[static_cast<std::size_t>(index)]);
            if (list.size() > 1)
                list.erase(list.begin() + index);
            else
                keys.erase(keys.begin() + keyIndex);
        }
    }

    // Holds at least one type here: sorted was not empty, and both ways of applying a limit pick
    // at least one pattern. The draws from types below rely on this.
    std::vector<PatternType> types;
    for (const auto& entry : available) types.push_back(entry.first);
    // Limits the error line to one per unknown letter, since a repeating sequence can meet the
    // same letter many times.
    std::set<char> unknownLetters;
    for (int i = 0; i < length; ++i) {
        PatternType type;
        if (!usingSequence) {
            type = DrawOne(types);
        } else {
            // The sequence repeats when it is shorter than the level: "FRG" over 5 positions reads
            // F, R, G, F, R.
            const char letter = sequence[static_cast<std::size_t>(i) % sequence.size()];
            std::vector<PatternType> candidates = LetterTypes(letter);
            if (candidates.empty()) {
                if (unknownLetters.insert(letter).second)
                    engine::Log::Error(
                        "[Levels] Unknown pattern sequence letter ({0}) in {1}; any available "
                        "pattern type is used",
                        std::string(1, letter), engine::AssetStore::DisplayKey(sequence));
                candidates = types;
            }
            type = DrawOne(candidates);
            // A known letter may name a type the pool does not have. A type from available is
            // drawn instead, so the lookup below always finds a list.
            if (Find(available, type) == nullptr) {
                const PatternType fallbackType = DrawOne(types);
                engine::Log::Error("Pattern with such type not found ({0}), using fallback pattern type ({1})",
                                   PatternTypeName(type), PatternTypeName(fallbackType));
                type = fallbackType;
            }
        }
        // A pattern already in this level is drawn again only once every pattern of the type is used.
        const std::vector<PatternData*>& pool = *Find(available, type);
        // Compared with the main patterns chosen so far, not with the start pattern. With a pool
        // of {A, B}, the first two positions of that type get A and B in some order, and the third
        // may get either.
        std::vector<PatternData*> unused;
        for (PatternData* candidate : pool)
            if (std::find(result.begin(), result.end(), candidate) == result.end()) unused.push_back(candidate);
        result.push_back(DrawOne(unused.empty() ? pool : unused));
    }
    return result;
}

// ---- Finisher ---------------------------------------------------------------------------------------------

std::vector<engine::Ref<FinishBlock>> LevelGenerator::GenerateFinisher(LevelData* levelData) {
    std::vector<engine::Ref<FinishBlock>> blocks;
    // The sequence is looked up by the saved level number, not taken from levelData, whose own
    // finisherSequence is overwritten below.
    std::string sequence = LevelManager::GetFinisherSequence(Save::gameData.currentLevel);
    if (sequence.empty()) sequence = fallbackFinisherSequence;
    if (levelData != nullptr) levelData->finisherSequence = sequence;

    std::vector<std::string> tokens;
    std::vector<std::string> repeatable;
    std::string current;
    bool cut = false;
    // Ends the token being read. Empty tokens are dropped, so "10;;20" gives two. Tokens with U or
    // J are played where they are written but stay out of repeatable, so they do not return when
    // the chain goes on past the written tokens.
    auto flush = [&] {
        if (current.empty()) return;
        if (tokens.size() >= MAX_FINISHER_TOKENS) {
            cut = true;
        } else {
            if (current.find('U') == std::string::npos && current.find('J') == std::string::npos)
                repeatable.push_back(current);
            tokens.push_back(current);
        }
        current.clear();
    };
    // Characters beyond the 64th of a token are dropped, while the token itself is kept.
    for (char c : sequence) {
        if (c == ';')
            flush();
        else if (current.size() < 64)
            current.push_back(c);
        if (cut) break;
    }
    // The last token has no separator after it and would be lost without this call. After a cut,
    // current is already empty and the call does nothing.
    flush();
    if (cut)
        engine::Log::Warning("[Levels] Finisher sequence has more than {0} tokens; the rest is ignored",
                             MAX_FINISHER_TOKENS);

    const LevelManager* levels = LevelManager::instance.Get();
    // Cleared first so that a pattern from an earlier level cannot be taken for this one's. The
    // search runs from the back because the last live pattern is the one that carries the
    // finisher.
    finishPattern = nullptr;
    if (levels != nullptr)
        for (auto it = levels->currentLevelPatterns.rbegin(); it != levels->currentLevelPatterns.rend(); ++it)
            if (*it) {
                finishPattern = *it;
                break;
            }
    const Pattern* finish = finishPattern.Get();
    if (finish == nullptr || !finish->endPoint) {
        engine::Log::Error("[Levels] No finish pattern with an end point; the level has no finisher");
        return blocks;
    }
    const engine::Transform& end = *finish->endPoint;
    // Has to be set before the first SpawnFinishBlock call, which reads it.
    finisherStart = end.GetPosition() + end.GetRotation() * finisherOffset;

    int maxBlocks = finisherLength;
    if (maxBlocks > MAX_FINISHER_LENGTH) {
        engine::Log::Warning("[Levels] finisherLength {0} is above the maximum, using {1}", finisherLength,
                             MAX_FINISHER_LENGTH);
        maxBlocks = MAX_FINISHER_LENGTH;
    }
    // Written tokens come first, then the repeatable ones, picked by the index in the whole chain.
    // For "10;J;20" and 6 blocks, repeatable is {10, 20}: index 3 gives 20, 4 gives 10 and 5 gives
    // 20, so the chain is 10, J, 20, 20, 10, 20.
    for (int index = 0; index < maxBlocks; ++index) {
        std::string token;
        if (index < static_cast<int>(tokens.size()))
            token = tokens[static_cast<std::size_t>(index)];
        else if (!repeatable.empty())
            token = repeatable[static_cast<std::size_t>(index) % repeatable.size()];
        else
            break;
        // An E anywhere in a token ends the finisher before a block is spawned for it, and also
        // keeps the repeats from starting.
        if (token.find('E') != std::string::npos) break;
        FinishBlock* block = SpawnFinishBlock(index, token);
        // A token that yields no block ends the chain; later tokens are not tried.
        if (block == nullptr) break;
        blocks.emplace_back(block);
    }
    // Covers a sequence whose first token holds an E, or one made only of separators. A
    // finisherLength of 0 or less is left without blocks.
    if (blocks.empty() && maxBlocks > 0) {
        engine::Log::Warning("[Levels] Finisher sequence ({0}) gives no block; spawning one reward block",
                             engine::AssetStore::DisplayKey(sequence));
        if (FinishBlock* block = SpawnFinishBlock(0, SAFETY_REWARD_TOKEN)) blocks.emplace_back(block);
    }
    return blocks;
}

FinishBlock* LevelGenerator::SpawnFinishBlock(int index, std::string token) {
    // token is this method's own copy, so the caller's text keeps its U. Neither TokenType nor
    // Setup sees the letter.
    std::erase(token, 'U');
    const FinishBlockType type = TokenType(token);
    // Skips null entries and data without a prefab, so a drawn candidate has something to
    // instantiate.
    auto candidatesOf = [this](FinishBlockType t) {
        std::vector<FinishBlockData*> out;
        for (const engine::Ref<FinishBlockData>& ref : allFinishBlocks)
            if (ref && ref->finishBlockType == t && ref->finishBlockPrefab) out.push_back(ref.Get());
        return out;
    };
    std::vector<FinishBlockData*> candidates = candidatesOf(type);
    // Only the block data changes to Reward. Setup still receives the token as written, apart from
    // the U.
    if (candidates.empty() && type != FinishBlockType::Reward) {
        engine::Log::Error("[Levels] No finish block data of type {0}; a reward block is used", static_cast<int>(type));
        candidates = candidatesOf(FinishBlockType::Reward);
    }
    if (candidates.empty()) {
        engine::Log::Error("[Levels] No finish block data to spawn a block for token ({0})",
                           engine::AssetStore::DisplayKey(token));
        return nullptr;
    }
    const FinishBlockData* data = DrawOne(candidates);
    Pattern* finish = finishPattern.Get();
    // This method is public and depends on the finishPattern set by GenerateFinisher; without it
    // there is nothing to attach a block to.
    if (finish == nullptr || !finish->endPoint) return nullptr;
    // The same for each block of the chain; the index is passed on to Setup only.
    const engine::Vector3 position = finisherStart + engine::Vector3::Up() * finisherBlockOffsetY;
    engine::GameObject* instance = engine::Instantiate(data->finishBlockPrefab.Get(), &finish->GetGameObject(),
                                                       position, finish->endPoint->GetRotation());
    FinishBlock* block = instance ? instance->GetComponent<FinishBlock>() : nullptr;
    if (block == nullptr) {
        engine::Log::Error("[Levels] Finish block template {0} has no FinishBlock", data->GetName());
        // Keeps an object without the component from staying behind under the finish pattern.
        if (instance) engine::DestroyImmediate(instance);
        return nullptr;
    }
    block->Setup(index, token);
    return block;
}

// ---- Batching ---------------------------------------------------------------------------------------------

void LevelGenerator::Batch() {
    // Does nothing while there is no level root, that is, before GenerateLevel has run or once the
    // root is gone.
    if (engine::Transform* root = levelInstance.Get()) engine::StaticBatching::Combine(&root->GetGameObject());
}

// Called by RefreshPatternActivation when it switches a pattern on.
void LevelGenerator::BatchPattern(Pattern* pattern) {
    if (pattern != nullptr) engine::StaticBatching::Combine(&pattern->GetGameObject());
}

// Registers the authored settings. State that is rebuilt with each level, such as levelInstance
// and levelGenerated, is left out.
void LevelGenerator::Reflect(engine::Reflector<LevelGenerator>& r) {
    r.Base<engine::Component>();
    r.Field("fallbackPattern", &LevelGenerator::fallbackPattern);
    r.Field("fallbackFinishBlockData", &LevelGenerator::fallbackFinishBlockData);
    r.Field("fallbackFinisherSequence", &LevelGenerator::fallbackFinisherSequence);
    r.Field("finisherLength", &LevelGenerator::finisherLength);
    r.Field("finisherBlockOffsetY", &LevelGenerator::finisherBlockOffsetY);
    r.Field("finisherOffset", &LevelGenerator::finisherOffset);
    r.Field("finisherCurve", &LevelGenerator::finisherCurve);
    r.Field("allFinishBlocks", &LevelGenerator::allFinishBlocks);
    r.Method("Batch", &LevelGenerator::Batch);
}

SKYSTILT_REGISTER_TYPE(LevelGenerator)
