#pragma once
// The game's remote tunables and the level catalogue, read from the "game_config" member of the
// remote configuration document. Members keep the defaults below when the document lacks them.
#include <string>
#include <vector>

#include "engine/core/Reflect.h"

class RemoteGameConfig {
public:
    // Level catalogue records. A catalogue record missing from the document reads as an empty
    // list, which the level catalogue treats as an absent source.
    struct ManualLevel {
        std::string i;
        std::string p;
        static void Reflect(engine::Reflector<ManualLevel>& r);
    };
    struct ManualLevels {
        std::vector<ManualLevel> manualLevels;
        static void Reflect(engine::Reflector<ManualLevels>& r);
    };
    struct ManualLevelProgressionData {
        int n = 0;
        std::string i;
        static void Reflect(engine::Reflector<ManualLevelProgressionData>& r);
    };
    struct ManualLevelProgression {
        std::vector<ManualLevelProgressionData> manualLevelProgression;
        static void Reflect(engine::Reflector<ManualLevelProgression>& r);
    };
    struct RandomizedLevel {
        int u = 0;
        std::string s;
        std::string m;
        std::string e;
        static void Reflect(engine::Reflector<RandomizedLevel>& r);
    };
    struct RandomizedLevels {
        std::vector<RandomizedLevel> randomizedLevels;
        static void Reflect(engine::Reflector<RandomizedLevels>& r);
    };
    struct RandomizedLevelRythm {
        int l = 0;
        std::string r;
        static void Reflect(engine::Reflector<RandomizedLevelRythm>& r);
    };
    struct RandomizedLevelRythms {
        std::vector<RandomizedLevelRythm> randomizedLevelRythms;
        static void Reflect(engine::Reflector<RandomizedLevelRythms>& r);
    };
    struct FinisherSequence {
        int l = 0;
        std::string f;
        static void Reflect(engine::Reflector<FinisherSequence>& r);
    };
    struct FinisherSequences {
        std::vector<FinisherSequence> finisherSequences;
        static void Reflect(engine::Reflector<FinisherSequences>& r);
    };

    std::string AAAremoteConfigVersion = "Not Loaded";
    int rateUsAfterLevel = 1;
    int enableDebugMenu = 0;
    int defaultPlayerSkin = 0;
    int defaultPoleSkin = 0;
    int deathOnObstacleCollision = 0;
    ManualLevels manualLevelsJson;
    ManualLevelProgression manualLevelsProgressionJson;
    /// 0 off, 1 "+N" burst count, any other value the pole's total pieces.
    int polePieceCounterType = 1;
    RandomizedLevels randomizedLevelsJson;
    RandomizedLevelRythms randomizedLevelRythmsJson;
    /// Pattern-type sequences separated by ";".
    std::string randomizedLevelSequences;
    /// Distinct main patterns per randomized level; 0 means no limit.
    int randomizedLevelUniquePatterns = 0;
    FinisherSequences finisherSequencesJson;
    int enableFlyUp = 1;
    float cutPieceStartTimeOffset = 0.3f;
    float cutPiecePeriodicityTime = 0.2f;
    float flyUpSpeed = 1.5f;
    float flyUpAccelerationTime = 0.25f;
    float flyUpDecelerationTime = 2.0f;

    static void Reflect(engine::Reflector<RemoteGameConfig>& r);
};
