#pragma once
// What a renderer implements to draw particles. Each frame, for each camera, it calls
// ParticleSystem::RenderAll with itself, a reusable ParticleBatch and the camera pose; RenderAll
// fills the batch with camera-facing quads and calls DrawParticles once. The renderer then uploads
// batch.Vertices() and batch.Indices() and draws each range with its material (alpha-blended,
// depth-tested, no depth writes, after opaque geometry, ranges in the order given).
namespace engine {

class ParticleBatch;

class ParticleRenderHook {
public:
    virtual ~ParticleRenderHook() = default;
    virtual void DrawParticles(const ParticleBatch& batch) = 0;
};

}  // namespace engine
