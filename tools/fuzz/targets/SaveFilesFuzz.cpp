// The progress and settings files as the game loads them at every game-scene creation.
#include <string>

#include "FuzzTarget.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"
#include "game/flow/Save.h"

namespace {

// Goes through a real file in the data folder, so Load takes its usual path from disk.
void LoadFrom(SaveData& record, const char* fileName, std::string_view data) {
    FUZZ_CHECK(engine::FileIo::WriteAtomic(engine::DataFolder::File(fileName), data));
    record.Load();
}

}  // namespace

SKYSTILT_FUZZ_TARGET(SaveData) {
    // Starting from a fresh record keeps values loaded from the previous input from hiding or
    // causing a failure.
    Save::gameData = GameSaveData();
    LoadFrom(Save::gameData, GameSaveData::FILE_NAME, data);
    const GameSaveData& live = Save::gameData;
    FUZZ_CHECK(live.currentLevel >= 0 && live.currentLevel <= GameSaveData::MAX_LEVEL_INDEX);
    FUZZ_CHECK(live.gemCount >= 0 && live.keyCount >= 0);
    Save::gameData.AdvanceLevel();
    // The lower bound is now 1, since advancing from level 0 must move on; at MAX_LEVEL_INDEX the
    // result must still not pass the limit.
    FUZZ_CHECK(Save::gameData.currentLevel >= 1 && Save::gameData.currentLevel <= GameSaveData::MAX_LEVEL_INDEX);
}

// Has no checks on the values: a fault shows only as a throw, a crash or a failed write.
SKYSTILT_FUZZ_TARGET(Settings) {
    Save::settingsData = SettingsSaveData();
    LoadFrom(Save::settingsData, "Settings.json", data);
}
