/*
 * Turns an authored record into an engine material on demand and keeps it for later calls.
 */
#include "game/pawn/SkinMaterial.h"

// A changed render queue alone does not count as authored.
bool SkinMaterial::IsSet() const { return !colors.empty() || !floats.empty() || shader != "Standard"; }

engine::Material* SkinMaterial::Get() const {
    // Once built, the material is returned as is, so later edits to the record's fields do not
    // reach it.
    if (!built) {
        built = std::make_shared<engine::Material>(shader);
        built->SetName("Skin Material");
        built->SetRenderQueue(renderQueue);
        for (const auto& c : colors) built->SetColor(c.name, c.value);
        for (const auto& f : floats) built->SetFloat(f.name, f.value);
    }
    return built.get();
}

void SkinMaterial::Reflect(engine::Reflector<SkinMaterial>& r) {
    r.Field("shader", &SkinMaterial::shader);
    r.Field("renderQueue", &SkinMaterial::renderQueue);
    r.Field("colors", &SkinMaterial::colors);
    r.Field("floats", &SkinMaterial::floats);
}
