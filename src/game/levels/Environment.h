#pragma once
// The look of a level (colours, fog, props). Its fields arrive with the environment manager.
#include "engine/assets/DataAsset.h"

class Environment : public engine::DataAsset {
    SKYSTILT_OBJECT(Environment)
public:
    static void Reflect(engine::Reflector<Environment>& r);
};
