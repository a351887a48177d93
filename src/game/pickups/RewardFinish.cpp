/*
 * Turns a block's token into a gem reward and pays it when the player stands on the block. Setup
 * parses and limits the number and shows it on the block; OnPawnStay stops the runner and starts
 * RewardSequence, which credits the gems, runs the shower and then sets the level-complete state.
 * ParseInt is static and also serves JackpotFinish for its index.
 */
#include "game/pickups/RewardFinish.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/seq/SequenceRunner.h"
#include "game/audio/MusicSystem.h"
#include "game/camera/CameraSystem.h"
#include "game/flow/GameManager.h"
#include "game/levels/LevelManager.h"
#include "game/pawn/Player.h"
#include "game/pickups/FinishBlock.h"

std::optional<int> RewardFinish::ParseInt(const std::string& text) {
    // The two ends move inwards past white space. The cast to unsigned char matters, as
    // std::isspace is undefined for negative char values.
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    // std::from_chars accepts a minus sign but not a plus, so a plus is skipped by hand: " +25 "
    // gives 25.
    if (begin < end && text[begin] == '+') ++begin;
    if (begin >= end) return std::nullopt;
    int value = 0;
    const char* first = text.data() + begin;
    const char* last = text.data() + end;
    const auto [ptr, ec] = std::from_chars(first, last, value, 10);
    // The whole text must be used up: "25x" stops before the x and yields nothing, as does a
    // number too large for int.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

void RewardFinish::Setup(FinishBlock* block) {
    Finish::Setup(block);
    // Stays 0 when the token is negative or does not parse, so a bad token pays nothing.
    reward = 0;
    const std::string token = block ? block->FinisherSequenceString() : std::string();
    if (const std::optional<int> parsed = ParseInt(token)) {
        if (*parsed < 0) {
            engine::Log::Error("Reward of finisher sequence string (" + token + ") is negative; paying 0");
        } else if (*parsed > MAX_REWARD) {
            engine::Log::Warning("Reward of finisher sequence string ({0}) is above {1}; paying {1}", token,
                                 MAX_REWARD);
            reward = MAX_REWARD;
        } else {
            reward = *parsed;
        }
    } else {
        engine::Log::Error("Cannot parse reward of finisher sequence string (" + token + ")");
    }
    if (engine::MeshRenderer* renderer = blockRend.Get()) {
        // Tiling follows the block's width and depth, so the texture repeats rather than stretches
        // on larger blocks.
        const engine::Vector3 scale = renderer->GetTransform().GetLocalScale();
        if (engine::Material* material = renderer->GetMaterial())
            material->SetTextureScale("_MainTex", engine::Vector2(scale.x, scale.z));
    }
    // Shows the limited value, the same one that is paid: a token of 250000 displays 100000.
    if (engine::TextMesh* text = blockText.Get()) text->text = std::to_string(reward);
}

void RewardFinish::OnPawnStay(Pawn* pawn) {
    if (!IsLiveRunner(pawn)) return;
    StopRunner(Player::instance.Get());
    if (engine::GameObject* particles = finishParticles.Get()) particles->SetActive(true);
    if (engine::Animation* a = anim.Get()) {
        // The step sound goes with the animation; a block without one stays silent here.
        if (MusicSystem* music = MusicSystem::instance.Get()) music->RewardBlockStep();
        a->Play();
    }
    engine::StartSequence(*this, RewardSequence());
}

engine::Sequence RewardFinish::RewardSequence() {
    // Credited in full before the first wait, so the payout does not depend on the shower
    // finishing.
    if (LevelManager* levels = LevelManager::instance.Get()) levels->CollectGems(reward);
    if (GameManager* game = GameManager::instance.Get()) game->LevelComplete(false);
    if (CameraSystem* cameras = CameraSystem::instance.Get())
        cameras->SetCameraByType(GameCameraType::LevelComplete, SHOWER_CAMERA_BLEND);
    co_await engine::WaitSeconds{SHOWER_START_DELAY};

    const engine::Vector3 centre = ShowerCentre();
    // Limits only the gems shown, not those paid: a reward of 300 with maxGemCount 50 credits 300
    // and showers 50. A reward of 0 showers none but still runs through to the final state.
    const int count = std::min(reward, maxGemCount);
    for (int k = 0; k < count; ++k) {
        SpawnShowerGem(GetGameObject(), centre, SHOWER_MIN_DISTANCE, SHOWER_MAX_DISTANCE);
        // The check for k > 0 avoids a pause after the very first gem. With 50 gems it pauses
        // after k = 10, 20, 30 and 40, 0.4 seconds in all.
        if (k > 0 && k % GEMS_PER_BURST == 0) co_await engine::WaitSeconds{BURST_PAUSE};
    }

    co_await engine::WaitSeconds{rewardCooldown};
    if (GameManager* game = GameManager::instance.Get()) game->SetGameState(GameState::LevelComplete);
}

void RewardFinish::Reflect(engine::Reflector<RewardFinish>& r) {
    // The reward is not a field here, since Setup computes it from the token.
    r.Base<Finish>();
    r.Field("maxGemCount", &RewardFinish::maxGemCount);
    r.Field("rewardCooldown", &RewardFinish::rewardCooldown);
    r.Field("blockRend", &RewardFinish::blockRend);
    r.Field("blockText", &RewardFinish::blockText);
}

SKYSTILT_REGISTER_TYPE(RewardFinish)
