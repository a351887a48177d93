#pragma once
// A reward block: its token is the number of gems it pays. The first time the player stands on it the run
// ends: the gems are credited, the level is recorded, gems shower over the runner and the level-complete
// state follows.
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"
#include "game/pickups/Finish.h"

namespace engine {
class MeshRenderer;
class TextMesh;
}  // namespace engine

class RewardFinish : public Finish {
    SKYSTILT_OBJECT(RewardFinish)
public:
    /// Rewards above this are cut to it (a token can hold any number).
    static constexpr int MAX_REWARD = 100000;
    static constexpr int GEMS_PER_BURST = 10;
    static constexpr float BURST_PAUSE = 0.1f;
    static constexpr float SHOWER_MIN_DISTANCE = 0.5f;
    static constexpr float SHOWER_MAX_DISTANCE = 5.0f;

    int maxGemCount = 50;
    float rewardCooldown = 1.0f;
    engine::Ref<engine::MeshRenderer> blockRend;
    engine::Ref<engine::TextMesh> blockText;
    int reward = 0;

    void Setup(FinishBlock* block) override;
    void OnPawnStay(Pawn* pawn) override;

    /// A whole decimal int (surrounding spaces and a sign allowed), or nothing.
    static std::optional<int> ParseInt(const std::string& text);

    static void Reflect(engine::Reflector<RewardFinish>& r);

private:
    engine::Sequence RewardSequence();
};
