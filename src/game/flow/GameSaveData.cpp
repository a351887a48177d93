/*
 * Loads, checks, changes and writes the progress record. Version handling, Reset and
 * ApplyDataString act on the global ::Save::gameData, whichever object they are called on, while
 * AdvanceLevel and ReduceLevel change their own object. Saving stamps the current version, so
 * bringing an older file up to date is a check of its version text followed by a save. The level
 * index and the gem and key counts are held between 0 and a fixed maximum.
 */
#include "game/flow/GameSaveData.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "engine/platform/FileIo.h"
#include "game/flow/Save.h"
#include "game/sdk/Tribbon.h"

namespace {

// As a 32-bit integer, with an optional sign.
bool IsDecimalInteger(std::string_view part) {
    // std::from_chars takes a leading minus but no plus, so the plus is removed first.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    if (part.empty()) return false;
    int value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // Both checks matter: "12a" parses as 12 but stops early, and "2147483648" does not fit a
    // 32-bit int.
    return ec == std::errc() && end == part.data() + part.size();
}

}  // namespace

void GameSaveData::JackpotFinishBlock::Reflect(engine::Reflector<JackpotFinishBlock>& r) {
    r.Field("jackpotIndex", &JackpotFinishBlock::jackpotIndex);
    r.Field("jackpotPartStates", &JackpotFinishBlock::jackpotPartStates);
}

void GameSaveData::Reflect(engine::Reflector<GameSaveData>& r) {
    r.Field("saveVersion", &GameSaveData::saveVersion);
    r.Field("showedRateUs", &GameSaveData::showedRateUs);
    r.Field("currentLevel", &GameSaveData::currentLevel);
    r.Field("gemCount", &GameSaveData::gemCount);
    r.Field("keyCount", &GameSaveData::keyCount);
    r.Field("previousFinisherSequence", &GameSaveData::previousFinisherSequence);
    r.Field("jackpotFinishBlocks", &GameSaveData::jackpotFinishBlocks);
    r.Field("selectedPlayerSkin", &GameSaveData::selectedPlayerSkin);
    r.Field("selectedPoleSkin", &GameSaveData::selectedPoleSkin);
    r.Field("onboardingDone", &GameSaveData::onboardingDone);
}

GameSaveData::GameSaveData() : SaveData(FILE_NAME) {}

void GameSaveData::Save() {
    saveVersion = ::Save::GAME_SAVEDATA_SAVE_VERSION;
    SaveData::Save();
}

void GameSaveData::Load() {
    SaveData::Load();
    try {
        ProcessSaveVersion();
    } catch (const std::exception& e) {
        // Every member was read; only the version text is unusable. Keep the progress, keep the
        // original file beside it, and carry on with the current version.
        GameSaveData& live = ::Save::gameData;
        engine::Log::Error(std::string_view(e.what()));
        engine::Log::Warning("{0} has the save version \"{1}\"; its progress is kept and saved with version {2}",
                             live.SavePath(), live.saveVersion, ::Save::GAME_SAVEDATA_SAVE_VERSION);
        // The file must be read before live.Save() writes over it, or the backup would hold the
        // new text.
        if (std::optional<std::string> original =
                engine::FileIo::ReadText(live.SavePath(), engine::FileIo::RECORD_MAX_BYTES))
            live.KeepBackup(*original);
        live.Save();
    }
}

void GameSaveData::ProcessSaveVersion() {
    GameSaveData& live = ::Save::gameData;
    if (live.saveVersion == ::Save::GAME_SAVEDATA_SAVE_VERSION) return;
    std::string_view version = live.saveVersion.empty() ? std::string_view("0") : std::string_view(live.saveVersion);
    // Checks the dotted parts one by one: "1.2.x" passes 1 and 2, then throws on x, and "1..2"
    // throws on its empty part. The numbers are only checked, not used.
    for (std::size_t start = 0;;) {
        std::size_t dot = version.find('.', start);
        std::string_view part =
            version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!IsDecimalInteger(part)) throw std::invalid_argument("Invalid Save Version, cannot parse");
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    live.Save();
}

void GameSaveData::Reset() {
    ::Save::gameData = GameSaveData();
    ::Save::gameData.Save();
}

int GameSaveData::ApplyDataString(const std::string& dataString) {
    engine::Json doc;
    if (dataString.find_first_not_of(" \t\r\n") != std::string::npos) doc = engine::Json::parse(dataString);
    if (!doc.is_object()) throw std::runtime_error("Unable to read gameSaveData json");
    // Reading into a local record leaves the live one as it was if reading throws.
    GameSaveData record;
    int unusable = engine::RecordJson::Read(doc, record, FILE_NAME);
    unusable += record.ClampToRange();
    ::Save::gameData = std::move(record);
    return unusable;
}

int GameSaveData::ClampToRange() {
    int outside = 0;
    auto clamp = [&](int& value, int high, const char* name) {
        if (value >= 0 && value <= high) return;
        engine::Log::Warning("{0}: {1}: {2} is outside 0..{3}", FILE_NAME, name, value, high);
        value = value < 0 ? 0 : high;
        ++outside;
    };
    clamp(currentLevel, MAX_LEVEL_INDEX, "currentLevel");
    clamp(gemCount, MAX_COUNT, "gemCount");
    clamp(keyCount, MAX_COUNT, "keyCount");
    return outside;
}

int GameSaveData::AddToCount(int count, int amount) {
    // Adds in 64 bits so the sum cannot overflow before it is clamped; 5 plus -8 gives 0.
    const long long sum = static_cast<long long>(count) + amount;
    return static_cast<int>(std::clamp<long long>(sum, 0, MAX_COUNT));
}

std::string GameSaveData::ToJsonText() const { return engine::RecordJson::Write(*this).dump(); }

bool GameSaveData::CanShowRateUs() const {
    // The stored index is compared as it is: a threshold of 3 is met from index 3, which
    // AnalyticsLevel reports as 4.
    return !showedRateUs && currentLevel >= Tribbon::remoteConfig.rateUsAfterLevel;
}

std::string GameSaveData::FinisherSequenceOf(int levelIndex) {
    return finisherSequenceOf ? finisherSequenceOf(levelIndex) : std::string();
}

void GameSaveData::AdvanceLevel() {
    // Asked before previousFinisherSequence changes: the answer must match the one given at spawn.
    previousFinisherSequence = FinisherSequenceOf(currentLevel);
    // Clamping to one below the top before adding keeps the last index in place, and turns a
    // negative index into 1.
    currentLevel = std::clamp(currentLevel, 0, MAX_LEVEL_INDEX - 1) + 1;
    Save();
}

void GameSaveData::ReduceLevel() {
    // From level 5 the move ends at 4, whose predecessor is 3, hence the minus 2; levels 0 and 1
    // end at 0, which has none.
    previousFinisherSequence = currentLevel < 2 ? std::string() : FinisherSequenceOf(currentLevel - 2);
    currentLevel = std::clamp(currentLevel - (currentLevel > 0 ? 1 : 0), 0, MAX_LEVEL_INDEX);
    Save();
}

namespace {
// The static std::function would otherwise keep its provider across a reset; once cleared,
// FinisherSequenceOf returns an empty string.
const engine::StaticResets::Registration STATIC_RESET(engine::StaticResets::Layer::Game, "GameSaveData",
                                                      [] { GameSaveData::finisherSequenceOf = nullptr; });
}  // namespace
