/*
 * Ties a block's parts to a saved record of lit flags and decides what a landing on one of them
 * leads to. Setup reads the record's index from the block's token, repairs or extends the saved
 * list, numbers the parts and shows their saved state. Later a part stores its own flag and calls
 * OnPawnLanded, which stops the player and either completes the level or starts JackpotSequence.
 * The flags live only in Save::gameData; this object keeps the index and the part count needed to
 * find and read them.
 */
#include "game/pickups/JackpotFinish.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/seq/SequenceRunner.h"
#include "game/camera/CameraSystem.h"
#include "game/flow/GameManager.h"
#include "game/flow/Save.h"
#include "game/levels/LevelManager.h"
#include "game/pawn/Player.h"
#include "game/pickups/FinishBlock.h"
#include "game/pickups/JackpotFinishPart.h"
#include "game/pickups/RewardFinish.h"

void JackpotFinish::Setup(FinishBlock* block) {
    Finish::Setup(block);
    std::string token = block ? block->FinisherSequenceString() : std::string();
    // Drops every 'J' and writes the bare number back to the block, so "J12" becomes "12" and
    // parses as index 12.
    std::erase(token, 'J');
    if (block) block->SetFinisherSequenceString(token);
    // The fallback for a token that is out of range or does not parse.
    jackpotIndex = 0;
    if (const std::optional<int> parsed = RewardFinish::ParseInt(token)) {
        if (*parsed < 0 || *parsed > MAX_JACKPOT_INDEX) {
            engine::Log::Error("Jackpot index {0} of finisher sequence string ({1}) is outside 0..{2}; using 0",
                               *parsed, token, MAX_JACKPOT_INDEX);
        } else {
            jackpotIndex = *parsed;
        }
    } else {
        engine::Log::Error("Cannot parse jackpot index of finisher sequence string (" + token + ")");
    }

    std::vector<JackpotFinishPart*> parts = GetGameObject().GetComponentsInChildren<JackpotFinishPart>(true);
    // A stable sort leaves parts with equal partIndex in the order they were found, so the saved
    // slot of each does not depend on the sort.
    std::stable_sort(parts.begin(), parts.end(), [](const JackpotFinishPart* a, const JackpotFinishPart* b) {
        return a->partIndex < b->partIndex;
    });
    if (static_cast<int>(parts.size()) > MAX_JACKPOT_PARTS) {
        engine::Log::Warning("Jackpot block {0} has {1} parts; only the first {2} are used", GetGameObject().GetName(),
                             parts.size(), MAX_JACKPOT_PARTS);
        parts.resize(MAX_JACKPOT_PARTS);
    }
    jackpotFinishParts.assign(parts.begin(), parts.end());
    jackpotFinishPartCount = static_cast<int>(parts.size());

    auto& records = Save::gameData.jackpotFinishBlocks;
    const auto index = static_cast<std::size_t>(jackpotIndex);
    bool changed = false;
    // No token can reach a record past the highest index: a longer saved list is damage, not progress.
    if (records.size() > static_cast<std::size_t>(MAX_JACKPOT_INDEX) + 1) {
        engine::Log::Warning("Saved jackpot list has {0} records; keeping the first {1}", records.size(),
                             MAX_JACKPOT_INDEX + 1);
        records.resize(static_cast<std::size_t>(MAX_JACKPOT_INDEX) + 1);
        records.shrink_to_fit();
        changed = true;
    }
    // Fills the gap up to the wanted index: with one record saved and index 3, records 1, 2 and 3
    // are added, each numbered by its own position.
    while (records.size() <= index) {
        GameSaveData::JackpotFinishBlock record;
        record.jackpotIndex = static_cast<int>(records.size());
        records.push_back(record);
        changed = true;
    }
    if (changed) Save::gameData.Save();
    // Taken only after the list has its final size, since growing or shrinking it could move the
    // records and leave this reference dangling.
    std::vector<bool>& states = records[index].jackpotPartStates;
    // The flags only grow here. New slots start unlit and the existing ones keep their progress;
    // surplus flags stay but are not counted.
    if (states.size() < parts.size()) {
        states.resize(parts.size(), false);
        Save::gameData.Save();
    }

    for (std::size_t k = 0; k < parts.size(); ++k) {
        JackpotFinishPart* part = parts[k];
        const bool lit = states[k];
        part->SetJackpotFinish(this);
        // The slot is the position after sorting, not partIndex: parts authored as 10, 20 and 30
        // use slots 0, 1 and 2.
        part->SetJackpotFinishPartIndex(static_cast<int>(k));
        part->SetPartActivated(lit);
        part->ToggleActivatedVisuals(lit);
    }
}

std::vector<bool>* JackpotFinish::SavedStates() const {
    auto& records = Save::gameData.jackpotFinishBlocks;
    // Looked up afresh on each call, because a pointer kept across a resize of the saved list
    // could dangle. Callers must handle nullptr, returned when the index has no record.
    const auto index = static_cast<std::size_t>(jackpotIndex);
    if (jackpotIndex < 0 || index >= records.size()) return nullptr;
    return &records[index].jackpotPartStates;
}

bool JackpotFinish::IsJackpotUnlocked() const {
    const std::vector<bool>* states = SavedStates();
    if (!states) return false;
    for (int k = 0; k < jackpotFinishPartCount; ++k) {
        // A slot missing from the save counts as unlit.
        if (static_cast<std::size_t>(k) >= states->size() || !(*states)[static_cast<std::size_t>(k)]) return false;
    }
    return true;
}

int JackpotFinish::JackpotPartsActivated() const {
    const std::vector<bool>* states = SavedStates();
    if (!states) return 0;
    int lit = 0;
    // Stops at the shorter of the part count and the saved flags. Flags of 1, 0, 1 for three parts
    // give 2.
    for (int k = 0; k < jackpotFinishPartCount && static_cast<std::size_t>(k) < states->size(); ++k) {
        lit += (*states)[static_cast<std::size_t>(k)] ? 1 : 0;
    }
    return lit;
}

void JackpotFinish::OnPawnLanded(Pawn* pawn) {
    const GameManager* game = GameManager::instance.Get();
    // Landings outside Gameplay are ignored, so they cannot complete the level or pay.
    if (!game || game->currentGameState != GameState::Gameplay) return;
    Player* player = Player::instance.Get();
    if (!pawn || pawn != player) return;
    player->controls.blocked = true;
    player->physics.ToggleRunning(false);
    player->physics.velocity.x = 0.0f;
    ShowArrival();
    // The part stores its flag before calling OnPawnLanded, so landing on the last unlit part
    // already counts here.
    if (IsJackpotUnlocked()) {
        engine::StartSequence(*this, JackpotSequence());
    } else if (GameManager* manager = GameManager::instance.Get()) {
        manager->LevelComplete(true);
    }
}

engine::Sequence JackpotFinish::JackpotSequence() {
    // The payout and the reset of the flags both come before the first wait, so neither depends on
    // the shower running to its end. The reset must also follow the unlocked check in
    // OnPawnLanded, which reads the same flags.
    if (LevelManager* levels = LevelManager::instance.Get()) levels->CollectGems(JACKPOT_REWARD);
    if (std::vector<bool>* states = SavedStates()) std::fill(states->begin(), states->end(), false);
    if (GameManager* game = GameManager::instance.Get()) game->LevelComplete(false);
    if (engine::GameObject* particles = jackpotParticles.Get()) particles->SetActive(true);
    if (CameraSystem* cameras = CameraSystem::instance.Get())
        cameras->SetCameraByType(GameCameraType::LevelComplete, SHOWER_CAMERA_BLEND);
    co_await engine::WaitSeconds{SHOWER_START_DELAY};

    const engine::Vector3 centre = ShowerCentre();
    for (int k = 0; k < SHOWER_GEMS; ++k) {
        SpawnShowerGem(GetGameObject(), centre, SHOWER_MIN_DISTANCE, SHOWER_MAX_DISTANCE);
        // Pauses after k = 10, 20 and so on up to 90. The first burst therefore has 11 gems and
        // the last 9, and the nine pauses add 0.18 seconds.
        if (k > 0 && k % GEMS_PER_BURST == 0) co_await engine::WaitSeconds{BURST_PAUSE};
    }

    co_await engine::WaitSeconds{rewardCooldown};
    // LevelComplete was called with false above; the state is set here, once the shower and the
    // cooldown are over.
    if (GameManager* game = GameManager::instance.Get()) game->SetGameState(GameState::LevelComplete);
}

void JackpotFinish::Reflect(engine::Reflector<JackpotFinish>& r) {
    // The index, part list and part count are left out because Setup derives them.
    r.Base<Finish>();
    r.Field("jackpotParticles", &JackpotFinish::jackpotParticles);
    r.Field("rewardCooldown", &JackpotFinish::rewardCooldown);
}

SKYSTILT_REGISTER_TYPE(JackpotFinish)
