#pragma once
// The surface of a finish block (on its prop skin). Setting it up places the block where the previous block
// ends, pitches it along the finisher curve and adds its path node to the level path. Standing on a plain
// finish only shows its particles; the reward and jackpot kinds end the run.
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "game/pawn/Surface.h"

namespace engine {
class Animation;
class GameObject;
class Transform;
}  // namespace engine

class FinishBlock;
class PathNode;
class Player;

class Finish : public Surface {
    SKYSTILT_OBJECT(Finish)
public:
    /// Far end of the block; the next block starts here.
    engine::Ref<engine::Transform> endPoint;
    engine::Ref<PathNode> pathNode;
    engine::Ref<engine::GameObject> finishParticles;
    engine::Ref<engine::Animation> anim;

    FinishBlock* GetFinishBlock() const;

    virtual void Setup(FinishBlock* block);
    void OnPawnStay(Pawn* pawn) override;

    /// In the Gameplay state, the player, and the run not finished yet.
    static bool IsLiveRunner(const Pawn* pawn);

    static void Reflect(engine::Reflector<Finish>& r);

protected:
    static constexpr float SHOWER_HEIGHT = 15.0f;
    static constexpr float SHOWER_GEM_SPEED = -25.0f;
    static constexpr float SHOWER_CAMERA_BLEND = 0.75f;
    static constexpr float SHOWER_START_DELAY = 0.4f;

    void ShowArrival();
    /// Ends the run on this block: finished, controls blocked, running off, forward speed 0.
    static void StopRunner(Player* player);
    /// The centre of a gem shower: 15 units above the runner (or above this block without one).
    engine::Vector3 ShowerCentre() const;
    /// One gem of a shower under `parent`, at `centre` plus a random direction times a distance in
    /// [minDistance, maxDistance], randomly turned and falling.
    static void SpawnShowerGem(engine::GameObject& parent, const engine::Vector3& centre, float minDistance,
                               float maxDistance);

    engine::Ref<FinishBlock> finishBlock;
};
