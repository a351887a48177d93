/*
 * Chains finisher blocks end to end along a height curve and provides the steps for ending a run
 * on one. Setup starts block i at the endPoint of block i - 1, found through the level manager's
 * block list, so blocks have to be set up in index order with the earlier ones already in that
 * list. OnPawnStay filters for the live runner and shows the arrival; StopRunner, ShowerCentre and
 * SpawnShowerGem are protected helpers for derived kinds.
 */
#include "game/pickups/Finish.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animation.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/assets/AssetManager.h"
#include "game/flow/GameManager.h"
#include "game/levels/LevelGenerator.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PathNode.h"
#include "game/pawn/Player.h"
#include "game/pickups/FinishBlock.h"

namespace {

engine::Vector3 RandomUnitVector(engine::Random& random) {
    // Rejection sampling inside the unit ball, bounded; the axis is the fallback of a run of misses.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const engine::Vector3 v(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
        const float m = v.SqrMagnitude();
        // Points outside the ball are dropped because the cube's corners would favour diagonal
        // directions; points very near the centre are dropped to avoid dividing by almost zero.
        // For (0.5, 0.5, 0.5), m is 0.75 and each component becomes about 0.577. Roughly half of
        // the tries pass, so 16 misses in a row are very rare.
        if (m > 1e-4f && m <= 1.0f) return v * (1.0f / std::sqrt(m));
    }
    return engine::Vector3::Up();
}

engine::Quaternion RandomRotation(engine::Random& random) {
    // Uniform over all rotations (Shoemake).
    const float u1 = random.Value();
    const float u2 = random.Value() * 2.0f * engine::Mathf::PI;
    const float u3 = random.Value() * 2.0f * engine::Mathf::PI;
    // The squares of a and b add up to (1 - u1) + u1 = 1, so the quaternion has unit length
    // without normalizing. For u1 = 0.25, a is about 0.866 and b is 0.5.
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    return engine::Quaternion(a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3));
}

}  // namespace

FinishBlock* Finish::GetFinishBlock() const { return finishBlock.Get(); }

bool Finish::IsLiveRunner(const Pawn* pawn) {
    const GameManager* game = GameManager::instance.Get();
    if (!game || game->currentGameState != GameState::Gameplay) return false;
    if (!pawn || pawn != Player::instance.Get()) return false;
    return !pawn->physics.finished;
}

void Finish::Setup(FinishBlock* block) {
    finishBlock = block;
    if (!block) return;
    const int i = block->Index();
    LevelManager* levels = LevelManager::instance.Get();
    engine::Transform& blockTransform = block->GetTransform();

    engine::Transform* anchor = &blockTransform;
    // Block 0 keeps its own position as the start of the chain. For later blocks a missing list
    // entry, Finish or endPoint all end in the same warning, and the block stays where it is.
    if (i > 0) {
        anchor = nullptr;
        if (levels && i - 1 < static_cast<int>(levels->currentLevelFinishBlocks.size())) {
            const FinishBlock* previous = levels->currentLevelFinishBlocks[static_cast<std::size_t>(i - 1)].Get();
            const Finish* previousFinish = previous ? previous->GetFinish() : nullptr;
            if (previousFinish) anchor = previousFinish->endPoint.Get();
        }
        if (!anchor) {
            engine::Log::Warning("Finish block {0} has no previous block end to start from; left in place", i);
            anchor = &blockTransform;
        }
    }
    const engine::Vector3 p = anchor->GetPosition();
    blockTransform.SetPosition(p);

    float h = 0.0f;
    float offsetY = 0.0f;
    if (const LevelGenerator* generator = LevelGenerator::instance.Get()) {
        const int length = std::max(1, generator->finisherLength);
        // Sampled at the block's far end: with a length of 5, block 0 reads the curve at 0.2 and
        // block 4 at 1. The minimum length of 1 prevents a division by zero.
        h = generator->finisherCurve.Evaluate(static_cast<float>(i + 1) / static_cast<float>(length));
        offsetY = generator->finisherBlockOffsetY;
    }
    if (const engine::Transform* end = endPoint.Get()) {
        // Read after the block has moved, so that an end point attached to the block is measured
        // at its new place.
        const engine::Vector3 e = end->GetPosition();
        // Only the height is changed. The curve value is a rise above this block's own start, not
        // above the whole finisher: with p.y = 10, h = 2, an offset of 0.5 and i = 3, the target
        // height is 13.5.
        const engine::Vector3 target(e.x, p.y + h + offsetY * static_cast<float>(i), e.z);
        const engine::Vector3 forward = target - p;
        // The target gives only a direction to turn to; the block isn't stretched to reach it. If
        // it coincides with the start there is no direction, and the rotation is left as it was.
        if (forward.SqrMagnitude() > 1e-8f) blockTransform.SetRotation(engine::Quaternion::LookRotation(forward));
    }

    if (levels && pathNode) {
        auto& nodes = levels->currentLevelPathNodes;
        // Setting the same block up again must not put its node into the path twice.
        const bool present =
            std::any_of(nodes.begin(), nodes.end(), [this](const engine::Ref<PathNode>& n) { return n == pathNode; });
        if (!present) nodes.push_back(pathNode);
    }
}

void Finish::ShowArrival() {
    if (engine::GameObject* particles = finishParticles.Get()) particles->SetActive(true);
    if (engine::Animation* a = anim.Get()) a->Play();
}

void Finish::StopRunner(Player* player) {
    if (!player) return;
    player->Finished();
    player->controls.blocked = true;
    player->physics.ToggleRunning(false);
    // Only the x component is cleared; the other components of the velocity are kept.
    player->physics.velocity.x = 0.0f;
}

engine::Vector3 Finish::ShowerCentre() const {
    const engine::Vector3 lift(0.0f, SHOWER_HEIGHT, 0.0f);
    if (const Player* player = Player::instance.Get()) return player->GetTransform().GetPosition() + lift;
    return GetTransform().GetPosition() + lift;
}

void Finish::SpawnShowerGem(engine::GameObject& parent, const engine::Vector3& centre, float minDistance,
                            float maxDistance) {
    const AssetManager* assets = AssetManager::instance.Get();
    const engine::GameObject* gem = assets ? assets->GemPrefab() : nullptr;
    // Without an asset manager or a gem prefab the shower silently has no gems.
    if (!gem) return;
    engine::Random& random = engine::Random::Shared();
    const engine::Vector3 offset = RandomUnitVector(random) * random.Range(minDistance, maxDistance);
    const engine::Quaternion rotation = RandomRotation(random);
    engine::GameObject* instance = engine::Instantiate(gem, &parent, centre + offset, rotation);
    if (!instance) return;
    // A gem without a Rigidbody is still spawned but gets no starting speed.
    if (auto* body = instance->GetComponent<engine::Rigidbody>())
        body->velocity = engine::Vector3(0.0f, SHOWER_GEM_SPEED, 0.0f);
}

void Finish::OnPawnStay(Pawn* pawn) {
    Surface::OnPawnStay(pawn);
    if (!IsLiveRunner(pawn)) return;
    // Repeats with each stay call, since nothing here marks the run as finished.
    ShowArrival();
}

void Finish::Reflect(engine::Reflector<Finish>& r) {
    r.Base<Surface>();
    r.Field("endPoint", &Finish::endPoint);
    r.Field("pathNode", &Finish::pathNode);
    r.Field("finishParticles", &Finish::finishParticles);
    r.Field("anim", &Finish::anim);
}

SKYSTILT_REGISTER_TYPE(Finish)
