#pragma once
// A pole skin. Its template and materials arrive with the pole.
#include "engine/assets/DataAsset.h"

class PoleSkinData : public engine::DataAsset {
    SKYSTILT_OBJECT(PoleSkinData)
public:
    static void Reflect(engine::Reflector<PoleSkinData>& r);
};
