#pragma once
// One piece of debris of a gib effect.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

class Gib : public engine::Component {
    SKYSTILT_OBJECT(Gib)
public:
    engine::Ref<engine::Rigidbody> body;

    /// The authored body, else the one on this object.
    engine::Rigidbody* Body();

    void Awake() override;

    static void Reflect(engine::Reflector<Gib>& r);
};
