#pragma once
// A pole skin: the template of one piece's look and the materials of attached and fallen pieces.
#include "engine/assets/DataAsset.h"
#include "engine/core/Ref.h"
#include "game/pawn/PoleSkin.h"
#include "game/pawn/SkinInfo.h"
#include "game/pawn/SkinMaterial.h"

class PoleSkinData : public engine::DataAsset {
    SKYSTILT_OBJECT(PoleSkinData)
public:
    engine::Ref<PoleSkin> skinPrefab;
    /// Material of pieces on the pole (copied once per pole and shared by its pieces).
    SkinMaterial normalMaterial;
    /// Material of fallen pieces (copied per piece, which fades its own copy).
    SkinMaterial detachedMaterial;
    SkinInfo info;

    static void Reflect(engine::Reflector<PoleSkinData>& r);
};
