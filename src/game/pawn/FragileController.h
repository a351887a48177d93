#pragma once
// A row of blocks that shake one after another and then fall away (entry point for authored callbacks).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/seq/Sequence.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

class FragileController : public engine::Component {
    SKYSTILT_OBJECT(FragileController)
public:
    static constexpr float BLOCK_STAGGER = 0.1f;
    static constexpr float FALL_DISTANCE = 40.0f;
    static constexpr float FALL_DURATION = 3.0f;

    float shakeDuration = 1.0f;
    /// One per block.
    std::vector<engine::Ref<engine::Animator>> blockAnimators;
    std::vector<engine::Ref<engine::Transform>> blockTransforms;
    std::vector<engine::SequenceHandle> fragileSequence;

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Starts every block's shake-and-fall, block i after i × 0.1 s.
    void StartFragile();

    static void Reflect(engine::Reflector<FragileController>& r);

private:
    engine::Sequence FragileBlock(int index);
    void StopAll();
    void BuildBlockList();
};
