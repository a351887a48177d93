/*
 * Runs one coroutine per block that waits its turn, shakes the block and then lowers it. The
 * animators, transforms and sequence handles are parallel lists sharing one index; BuildBlockList
 * keeps them the same length, and disabling or destroying the component stops what is running.
 */
#include "game/pawn/FragileController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/seq/SequenceRunner.h"
#include "game/util/Curves.h"

void FragileController::Start() { BuildBlockList(); }

void FragileController::BuildBlockList() {
    blockTransforms.clear();
    for (const auto& animator : blockAnimators) {
        // A missing animator still gets a null entry, so later blocks keep their index.
        blockTransforms.emplace_back(animator ? &animator->GetTransform() : nullptr);
    }
    fragileSequence.assign(blockAnimators.size(), engine::SequenceHandle{});
}

void FragileController::OnDisable() { StopAll(); }

void FragileController::OnDestroy() { StopAll(); }

void FragileController::StopAll() {
    for (auto& handle : fragileSequence) {
        if (handle) engine::StopSequence(handle);
        handle = {};
    }
}

void FragileController::StartFragile() {
    // Covers a call made before Start and an animator list that has changed length since.
    if (blockTransforms.size() != blockAnimators.size()) BuildBlockList();
    if (!GetGameObject().ActiveInHierarchy()) return;
    for (std::size_t i = 0; i < blockAnimators.size(); ++i) {
        // Starting again replaces a block's running sequence, so two never move the same block.
        if (fragileSequence[i]) engine::StopSequence(fragileSequence[i]);
        fragileSequence[i] = engine::StartSequence(*this, FragileBlock(static_cast<int>(i)));
    }
}

// With the default shake of 1 s, block 3 waits 0.3 s, shakes until 1.3 s and finishes falling at
// about 4.3 s.
engine::Sequence FragileController::FragileBlock(int index) {
    const auto i = static_cast<std::size_t>(index);
    if (index > 0) co_await engine::WaitSeconds{static_cast<float>(index) * BLOCK_STAGGER};
    if (auto* animator = blockAnimators[i].Get()) animator->SetTrigger("Shake");
    co_await engine::WaitSeconds{shakeDuration};
    if (auto* animator = blockAnimators[i].Get()) animator->SetTrigger("Stop");
    engine::Transform* block = blockTransforms[i].Get();
    if (!block) co_return;
    // Read after the shake, so the fall starts wherever the block is then; a second run does not
    // return it to its first place.
    const engine::Vector3 start = block->GetPosition();
    const engine::Vector3 end = start + engine::Vector3(0.0f, -FALL_DISTANCE, 0.0f);
    float t = 0.0f;
    while (t < 1.0f) {
        co_await engine::NextFrame{};
        // The block may be destroyed between frames, so it is fetched again after each wait.
        block = blockTransforms[i].Get();
        if (!block) co_return;
        t += engine::Time::deltaTime / FALL_DURATION;
        block->SetPosition(engine::Vector3::Lerp(start, end, Kelvaro::Math::Curves::easeIn.Evaluate(t)));
    }
}

void FragileController::Reflect(engine::Reflector<FragileController>& r) {
    r.Base<engine::Component>();
    r.Field("shakeDuration", &FragileController::shakeDuration);
    r.Field("blockAnimators", &FragileController::blockAnimators);
    r.Method("StartFragile", &FragileController::StartFragile);
}

SKYSTILT_REGISTER_TYPE(FragileController)
