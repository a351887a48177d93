#pragma once
// A runner on the level path. For now it only records that its run was started; the path physics that
// runs it arrive later.
#include "engine/core/Component.h"

class Pawn : public engine::Component {
    SKYSTILT_OBJECT(Pawn)
public:
    /// The run started: the pawn starts running.
    virtual void GameStarted();

    bool IsRunning() const { return running; }

    static void Reflect(engine::Reflector<Pawn>& r);

protected:
    bool running = false;
};
