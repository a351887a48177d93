#pragma once
// What the renderer asks of a graphics API. The render module decides what is drawn and in which order;
// a backend only draws. Every backend counts what it was asked to draw, so headless runs and tests can
// check a frame without pixels.
#include <cstdint>
#include <vector>

#include "engine/anim/ParticleRenderHook.h"
#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"
#include "engine/render/Rect.h"

namespace engine {

class Material;
class Mesh;
class ParticleBatch;
class UiDrawList;

class RenderBackend : public ParticleRenderHook {
public:
    struct FrameStats {
        int cameras = 0;
        int drawCalls = 0;
        int triangles = 0;
        int transparentDrawCalls = 0;
        int uiElements = 0;
        int uiDrawCalls = 0;
        int uiTriangles = 0;
        /// One per non-empty range of a particle batch (a particle system with live particles).
        int particleDrawCalls = 0;
        int particleQuads = 0;
        /// Meshes drawn into the shadow map.
        int shadowDrawCalls = 0;
    };

    /// Everything a camera's draws share: matrices, viewport, clear, light, ambient and fog.
    struct CameraState {
        Matrix4x4 view;
        Matrix4x4 projection;
        Matrix4x4 viewProjection;
        Vector3 position;
        Vector3 forward{0, 0, 1};
        Rect viewport;  // pixels
        bool clearColor = true;
        bool clearDepth = true;
        Color background;
        Vector3 lightDirection{0, -1, 0};   // direction the light travels
        Color lightColor = Color::Black();  // colour times intensity
        Color ambientSky, ambientEquator, ambientGround;
        bool ambientTrilight = false;
        int fogMode = 0;  // 0 off, 1 linear, 2 exponential, 3 exponential squared
        Color fogColor;
        float fogStart = 0, fogEnd = 0, fogDensity = 0;
        /// World to shadow-map clip space; used when shadowStrength > 0 (a shadow pass ran for this camera).
        Matrix4x4 shadowMatrix;
        float shadowStrength = 0;
    };

    virtual ~RenderBackend() = default;

    virtual bool IsNull() const = 0;
    /// False when nothing draws or counts a frame: the render module then builds none.
    virtual bool WantsFrames() const { return true; }

    /// Starts a frame drawn at `width` x `height` pixels (the window, or the offscreen target).
    void BeginFrame(int width, int height) {
        stats = {};
        DoBeginFrame(width, height);
    }
    void BeginCamera(const CameraState& camera) {
        ++stats.cameras;
        DoBeginCamera(camera);
    }
    /// Draws `indexCount` indices of `mesh` from `firstIndex` (all when indexCount is 0).
    void DrawMesh(const Mesh& mesh, const Material& material, const Matrix4x4& model, uint32_t firstIndex,
                  uint32_t indexCount, bool transparent);
    void DrawUi(const UiDrawList& list, int width, int height);
    /// Draws a camera's particle billboards: alpha-blended, depth-tested without depth writes, after the
    /// camera's other geometry.
    void DrawParticles(const ParticleBatch& batch) final;
    virtual void EndFrame() {}
    /// Draws nothing, but has the driver build one more of the states the first scenes draw with, ahead of their
    /// first use (drivers that compile a program per state then need not do it in the scenes' first frames).
    /// Called inside a frame, before its cameras; false once nothing is left to build.
    virtual bool WarmUpNext() { return false; }

    /// Starts drawing depth from the sun into a `size` x `size` shadow map; false when the backend has none
    /// (then no casters are sent). Ends with EndShadowPass, before the camera's BeginCamera.
    virtual bool BeginShadowPass(const Matrix4x4& lightViewProjection, int size) {
        (void)lightViewProjection;
        (void)size;
        return false;
    }
    void DrawShadowCaster(const Mesh& mesh, const Matrix4x4& model, uint32_t firstIndex, uint32_t indexCount) {
        ++stats.shadowDrawCalls;
        DoDrawShadowCaster(mesh, model, firstIndex, indexCount);
    }
    virtual void EndShadowPass() {}

    /// Redirects drawing to an offscreen target of the given size until EndOffscreen; false when the
    /// backend cannot.
    virtual bool BeginOffscreen(int width, int height) = 0;
    /// The offscreen pixels, RGBA, top row first.
    virtual bool ReadOffscreen(std::vector<uint8_t>& rgba) = 0;
    virtual void EndOffscreen() = 0;

    /// What the last frame drew (reset at BeginFrame).
    FrameStats stats;

protected:
    virtual void DoBeginFrame(int width, int height) = 0;
    virtual void DoBeginCamera(const CameraState& camera) = 0;
    virtual void DoDrawMesh(const Mesh& mesh, const Material& material, const Matrix4x4& model, uint32_t firstIndex,
                            uint32_t indexCount, bool transparent) = 0;
    virtual void DoDrawUi(const UiDrawList& list, int width, int height) = 0;
    /// Only called with at least one quad.
    virtual void DoDrawParticles(const ParticleBatch&) {}
    virtual void DoDrawShadowCaster(const Mesh&, const Matrix4x4&, uint32_t, uint32_t) {}
};

}  // namespace engine
