#pragma once
// A round shadow laid on the ground under the runner; it fades out as the runner rises.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/pawn/SkinMaterial.h"

class BlobShadow : public engine::Component {
    SKYSTILT_OBJECT(BlobShadow)
public:
    /// Height above the ground at which the shadow has faded out completely.
    static constexpr float FADE_HEIGHT = 7.0f;

    engine::Ref<engine::MeshRenderer> renderer;
    /// Given to the renderer on creation when it has no material of its own.
    SkinMaterial shadowMaterial;
    /// The renderer's private material (set on creation).
    engine::Ref<engine::Material> material;
    engine::Color defaultColor;

    void Awake() override;

    /// Lays the shadow at `point`, facing `normal`; its opacity follows the height of `sourcePoint` above it.
    void UpdateShadow(const engine::Vector3& sourcePoint, const engine::Vector3& point, const engine::Vector3& normal);

    static void Reflect(engine::Reflector<BlobShadow>& r);
};
