#pragma once
// A finish block template and its type; the generator draws one per finisher token.
#include "engine/assets/DataAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/levels/FinishBlockType.h"

class FinishBlockData : public engine::DataAsset {
    SKYSTILT_OBJECT(FinishBlockData)
public:
    /// Template whose root carries the FinishBlock component ({"asset": "FinishBlock_<Type>"}).
    engine::Ref<engine::GameObject> finishBlockPrefab;
    FinishBlockType finishBlockType = FinishBlockType::Reward;

    static void Reflect(engine::Reflector<FinishBlockData>& r);
};
