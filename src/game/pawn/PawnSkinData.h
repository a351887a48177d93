#pragma once
// A runner skin. Its template arrives with the pawn's graphics.
#include "engine/assets/DataAsset.h"

class PawnSkinData : public engine::DataAsset {
    SKYSTILT_OBJECT(PawnSkinData)
public:
    static void Reflect(engine::Reflector<PawnSkinData>& r);
};
