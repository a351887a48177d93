#pragma once
// The look of one pole piece, on a skin template: its collider, renderer and the point where the
// next piece starts.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

class Pawn;

class PoleSkin : public engine::Component {
    SKYSTILT_OBJECT(PoleSkin)
public:
    engine::Ref<Pawn> pawn;
    engine::Ref<engine::Collider> coll;
    engine::Ref<engine::MeshRenderer> rend;
    /// Far end of the piece; the next piece starts here.
    engine::Ref<engine::Transform> endPoint;

    void Setup(Pawn* owner);

    static void Reflect(engine::Reflector<PoleSkin>& r);
};
