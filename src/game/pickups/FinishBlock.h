#pragma once
// One block of a level's finisher, spawned by the level generator for one finisher token. Its look is an
// environment-dependent prop skin carrying the block's Finish, which places the block along the finisher curve.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Environment;
class Finish;
class Prop;

class FinishBlock : public engine::Component {
    SKYSTILT_OBJECT(FinishBlock)
public:
    engine::Ref<Prop> finishProp;

    int Index() const { return index; }
    const std::string& FinisherSequenceString() const { return finisherSequenceString; }
    void SetFinisherSequenceString(std::string token) { finisherSequenceString = std::move(token); }
    Finish* GetFinish() const;

    /// Stores the block's place in the finisher and its token.
    virtual void Setup(int blockIndex, std::string token);
    /// Applies the environment's skin to finishProp and sets up (places) the skin's Finish. Without an
    /// environment skin the Finish of the prop's default look is used.
    void SetFinishPropSkin(Environment* environment);

    static void Reflect(engine::Reflector<FinishBlock>& r);

private:
    int index = 0;
    std::string finisherSequenceString;
    engine::Ref<Finish> finish;
};
