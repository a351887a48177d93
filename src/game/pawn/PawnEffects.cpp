/*
 * Starts or stops the grind particle systems as one group when PawnPhysics switches rail grinding
 * on or off.
 */
#include "game/pawn/PawnEffects.h"

void PawnEffects::ToggleRailGrinding(bool toggle) {
    for (const auto& particlesRef : railGrindParticles) {
        engine::ParticleSystem* particles = particlesRef.Get();
        // Empty slots in the authored list are skipped.
        if (particles == nullptr) continue;
        if (toggle)
            particles->Play();
        else
            particles->Stop();
    }
}

void PawnEffects::Reflect(engine::Reflector<PawnEffects>& r) {
    r.Base<engine::Component>();
    r.Field("railGrindParticles", &PawnEffects::railGrindParticles);
}

SKYSTILT_REGISTER_TYPE(PawnEffects)
