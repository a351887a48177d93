// Configuration documents: the stored copy read at start-up (with its fallback to the packaged copy), and what
// the level catalogue makes of the document in force.
#include <string>

#include "FuzzTarget.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileIo.h"
#include "game/levels/LevelManager.h"
#include "game/sdk/TribbonRemoteConfig.h"

SKYSTILT_FUZZ_TARGET(ConfigDocument) {
    const std::string gameId = "299", version = "0.1.0";
    const std::string name = TribbonRemoteConfig::LocalCopyName(gameId, version);
    FUZZ_CHECK(engine::FileIo::WriteAtomic(engine::DataFolder::File(name), data));
    TribbonRemoteConfig::Reset();
    TribbonRemoteConfig::LoadLocalGameConfig(gameId, version);
    for (int level : {0, 5, 40, 1000}) LevelManager::GetFinisherSequence(level);
    LevelManager::GetRandomizedLevelSequence();
}
