#pragma once
// A jackpot block made of parts. Its token ("J" + number) names the saved jackpot it belongs to. Each run that
// ends on one of its parts lights that part for good; the run that lights the last unlit part pays the
// jackpot (500 gems), resets its saved parts and showers gems.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"
#include "game/pickups/Finish.h"

class GameSaveData;
class JackpotFinishPart;

class JackpotFinish : public Finish {
    SKYSTILT_OBJECT(JackpotFinish)
public:
    static constexpr int JACKPOT_REWARD = 500;
    static constexpr int SHOWER_GEMS = 100;
    static constexpr int GEMS_PER_BURST = 10;
    static constexpr float BURST_PAUSE = 0.02f;
    static constexpr float SHOWER_MIN_DISTANCE = 0.5f;
    static constexpr float SHOWER_MAX_DISTANCE = 2.0f;
    /// Highest jackpot index a token may name; the saved list never grows past it.
    static constexpr int MAX_JACKPOT_INDEX = 255;
    /// Most parts one jackpot may have saved states for.
    static constexpr int MAX_JACKPOT_PARTS = 64;

    engine::Ref<engine::GameObject> jackpotParticles;
    float rewardCooldown = 1.0f;
    int jackpotIndex = 0;
    std::vector<engine::Ref<JackpotFinishPart>> jackpotFinishParts;
    int jackpotFinishPartCount = 0;

    void Setup(FinishBlock* block) override;
    /// The run ended on one of the parts.
    void OnPawnLanded(Pawn* pawn);
    /// Every saved state of this jackpot's parts is lit.
    bool IsJackpotUnlocked() const;
    /// How many of this jackpot's parts are lit in the save.
    int JackpotPartsActivated() const;

    /// The saved part states of this jackpot (nullptr before set-up).
    std::vector<bool>* SavedStates() const;

    static void Reflect(engine::Reflector<JackpotFinish>& r);

private:
    engine::Sequence JackpotSequence();
};
