#pragma once
// A runner skin: the template instantiated under the pawn's skin holder.
#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "game/pawn/PawnSkin.h"
#include "game/pawn/SkinInfo.h"

class PawnSkinData : public engine::DataAsset {
    SKYSTILT_OBJECT(PawnSkinData)
public:
    engine::Ref<PawnSkin> skinPrefab;
    SkinInfo info;

    static void Reflect(engine::Reflector<PawnSkinData>& r);
};
