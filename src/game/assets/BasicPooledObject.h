#pragma once
// A pooled object with only the base behaviour, for callers that decorate it themselves.
#include "game/assets/PooledObject.h"

class BasicPooledObject final : public PooledObject {
    SKYSTILT_OBJECT(BasicPooledObject)
public:
    static void Reflect(engine::Reflector<BasicPooledObject>& r);
};
