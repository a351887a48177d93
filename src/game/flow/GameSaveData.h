#pragma once
// The player's progress record, kept in "SaveData.json".
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "game/flow/SaveData.h"

class GameSaveData : public SaveData {
public:
    static constexpr const char* FILE_NAME = "SaveData.json";

    /// Part states of one jackpot finisher; its position in jackpotFinishBlocks is its jackpot index.
    struct JackpotFinishBlock {
        int jackpotIndex = 0;
        std::vector<bool> jackpotPartStates;
        static void Reflect(engine::Reflector<JackpotFinishBlock>& r);
    };

    GameSaveData();

    /// Stamps the current save version, then writes.
    void Save() override;
    /// Loads, then brings the file's version up to date.
    void Load() override;
    void Reset() override;
    void ApplyDataString(const std::string& dataString) override;

    /// True when the rate-us prompt has not been shown and the remote threshold level is reached.
    bool CanShowRateUs() const;
    /// Remembers the finisher sequence of the level being left, moves to the next level and saves.
    void AdvanceLevel();
    /// Moves back one level (not below 0) and saves.
    void ReduceLevel();

    /// The finisher sequence chosen for a level index; provided by the level catalogue. Without
    /// it, AdvanceLevel and ReduceLevel remember "".
    static inline std::function<std::string(int levelIndex)> finisherSequenceOf;

    std::string saveVersion;
    bool showedRateUs = false;
    int currentLevel = 0;
    int gemCount = 0;
    int keyCount = 0;
    std::string previousFinisherSequence;
    std::vector<JackpotFinishBlock> jackpotFinishBlocks;
    /// Skins picked on the skins screen, as indices into the asset manager's lists; -1 (older saves, new
    /// saves): the remote configuration's default skin.
    int selectedPlayerSkin = -1;
    int selectedPoleSkin = -1;

    static void Reflect(engine::Reflector<GameSaveData>& r);

protected:
    std::string ToJsonText() const override;

private:
    static std::string FinisherSequenceOf(int levelIndex);
    /// Rewrites a file of an older (or unknown) version with the current one.
    static void ProcessSaveVersion();
};
