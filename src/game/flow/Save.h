#pragma once
// The live progress and settings records, shared by the whole process.
#include "game/flow/GameSaveData.h"
#include "game/flow/SettingsSaveData.h"

class Save {
public:
    static constexpr const char* GAME_SAVEDATA_SAVE_VERSION = "1.0.1";

    static inline SettingsSaveData settingsData;
    static inline GameSaveData gameData;
};
