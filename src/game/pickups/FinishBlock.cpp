/*
 * Keeps a finisher block's index and token and links the block to the Finish on its skin. Setup
 * has to run before SetFinishPropSkin, because the latter ends in Finish::Setup, which uses the
 * index to find the previous block and to sample the height curve.
 */
#include "game/pickups/FinishBlock.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/levels/Prop.h"
#include "game/levels/PropSkin.h"
#include "game/pickups/Finish.h"

Finish* FinishBlock::GetFinish() const { return finish.Get(); }

void FinishBlock::Setup(int blockIndex, std::string token) {
    index = blockIndex;
    finisherSequenceString = std::move(token);
}

void FinishBlock::SetFinishPropSkin(Environment* environment) {
    Prop* prop = finishProp.Get();
    if (!prop) {
        engine::Log::Error("Finish block {0} has no finish prop", GetGameObject().GetName());
        return;
    }
    prop->SetSkin(environment);
    Finish* found = nullptr;
    if (PropSkin* skin = prop->propSkinInstance.Get())
        found = skin->GetGameObject().GetComponentInChildren<Finish>(true);
    if (!found) {
        if (engine::GameObject* defaultLook = prop->defaultPropSkinObj.Get())
            found = defaultLook->GetComponentInChildren<Finish>(true);
    }
    // Stored even when nothing was found, so a Finish from an earlier skin isn't kept. It is also
    // set before found->Setup, and the next block reads it through GetFinish to find its own
    // start.
    finish = found;
    if (!found) {
        engine::Log::Error("Finish block {0} has no Finish on its skin", GetGameObject().GetName());
        return;
    }
    found->Setup(this);
}

void FinishBlock::Reflect(engine::Reflector<FinishBlock>& r) {
    r.Base<engine::Component>();
    r.Field("finishProp", &FinishBlock::finishProp);
}

SKYSTILT_REGISTER_TYPE(FinishBlock)
