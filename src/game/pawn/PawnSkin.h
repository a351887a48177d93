#pragma once
// A runner skin instance, on each skin template: the character animator, the body renderer, the bones
// the pole and the shadow follow, the effect templates the graphics spawn, and the inline materials
// given to its parts when it is created.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/Vector3.h"
#include "engine/render/MeshRenderer.h"
#include "game/pawn/SkinMaterial.h"

class Pawn;

class PawnSkin : public engine::Component {
    SKYSTILT_OBJECT(PawnSkin)
public:
    struct Bones {
        engine::Ref<engine::Transform> head;
        engine::Ref<engine::Transform> chest;
        engine::Ref<engine::Transform> polePivot;
        static void Reflect(engine::Reflector<Bones>& r);
    };
    /// A material given to one renderer of the skin on creation.
    struct PartMaterial {
        engine::Ref<engine::MeshRenderer> renderer;
        SkinMaterial material;
        static void Reflect(engine::Reflector<PartMaterial>& r);
    };

    engine::Ref<engine::Animator> animator;
    /// Body renderer; its material is swapped while invincible.
    engine::Ref<engine::MeshRenderer> rend;
    Bones bones;
    /// Local position of the acrobatics' falling-pole pivot while this skin is worn.
    engine::Vector3 fallPolePivotPosition{0.0f, 2.0f, 0.0f};
    engine::Ref<engine::GameObject> deathEffect;
    engine::Ref<engine::GameObject> landingEffect;
    engine::Ref<engine::GameObject> wallHitEffect;
    std::vector<PartMaterial> partMaterials;
    engine::Ref<Pawn> pawn;

    void Awake() override;
    void Setup(Pawn* owner);

    static void Reflect(engine::Reflector<PawnSkin>& r);
};
