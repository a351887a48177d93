/*
 * Dresses a skin's parts in their inline materials as soon as it wakes, and names its fields for
 * the reflector.
 */
#include "game/pawn/PawnSkin.h"

#include "game/pawn/Pawn.h"

void PawnSkin::Bones::Reflect(engine::Reflector<Bones>& r) {
    r.Field("head", &Bones::head);
    r.Field("chest", &Bones::chest);
    r.Field("polePivot", &Bones::polePivot);
}

void PawnSkin::PartMaterial::Reflect(engine::Reflector<PartMaterial>& r) {
    r.Field("renderer", &PartMaterial::renderer);
    r.Field("material", &PartMaterial::material);
}

void PawnSkin::Awake() {
    for (const PartMaterial& part : partMaterials) {
        // Entries without a renderer are skipped. They are applied in list order, so if two name
        // the same renderer, the later material stays.
        if (engine::MeshRenderer* renderer = part.renderer.Get()) renderer->SetSharedMaterial(part.material.Get());
    }
}

// Only stores the owner; Awake does not read it, so the materials don't depend on this call.
void PawnSkin::Setup(Pawn* owner) { pawn = owner; }

void PawnSkin::Reflect(engine::Reflector<PawnSkin>& r) {
    r.Base<engine::Component>();
    r.Field("animator", &PawnSkin::animator);
    r.Field("rend", &PawnSkin::rend);
    r.Field("bones", &PawnSkin::bones);
    r.Field("fallPolePivotPosition", &PawnSkin::fallPolePivotPosition);
    r.Field("deathEffect", &PawnSkin::deathEffect);
    r.Field("landingEffect", &PawnSkin::landingEffect);
    r.Field("wallHitEffect", &PawnSkin::wallHitEffect);
    r.Field("partMaterials", &PawnSkin::partMaterials);
    r.Field("pawn", &PawnSkin::pawn);
}

SKYSTILT_REGISTER_TYPE(PawnSkin)
