#pragma once
// The renderer as an engine module. Render() (frame phase 8) draws every active camera in order of
// depth, opaque draws front to back grouped by material, then transparent draws back to front, then the
// camera's particle billboards (ParticleSystem::RenderAll), then the screen-space overlays (UI canvases). Works the
// same on the GL and the null backend. Before a camera with a sun draws, the opaque shadow casters in the stretch of
// its view within QualitySettings::shadowDistance are drawn into the sun's shadow map (when shadows are on and the
// backend has one). Objects with render callbacks (RenderCallbacks) get them once visible, before they are drawn; line
// renderers are drawn with the meshes.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/ParticleBatch.h"
#include "engine/core/EngineModule.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/UiDrawList.h"

namespace engine {

class Camera;
class Material;
class Mesh;
class OverlayRenderer;

class RenderModule final : public EngineModule {
public:
    explicit RenderModule(std::unique_ptr<RenderBackend> backend);
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;
    RenderModule& operator=(const RenderModule&) = delete;

    /// The module most recently created that is still alive.
    static RenderModule* Current() { return current; }
    /// A module is running whose backend wants no frames (headless): work that only changes the picture can be
    /// skipped.
    static bool DrawsNoFrames() { return current != nullptr && !current->backend->WantsFrames(); }

    void Render() override;
    void Shutdown() override;

    /// Draws everything into the current target at the screen size (Screen::width x height); nothing, with
    /// zero counts, when the backend wants no frames.
    void RenderFrame();
    /// Renders the cameras and the UI into an offscreen target of `width` x `height` and writes a PNG.
    /// False (logged) when the backend has no offscreen targets (the null backend) or writing fails.
    bool CaptureScreenshot(const std::filesystem::path& file, int width, int height);
    /// Takes the screenshot at the end of the next Render().
    void RequestScreenshot(const std::filesystem::path& file, int width, int height);
    bool HasPendingScreenshot() const { return pendingShot.has_value(); }

    RenderBackend& Backend() { return *backend; }
    const RenderBackend::FrameStats& Stats() const { return backend->stats; }

    static void AddOverlay(OverlayRenderer* overlay);
    static void RemoveOverlay(OverlayRenderer* overlay);

private:
    struct DrawItem {
        const Mesh* mesh;
        const Material* material;
        const Matrix4x4* model;
        uint32_t firstIndex;
        uint32_t indexCount;
        int queue;
        bool lit;
        float depth;
    };
    struct PendingShot {
        std::filesystem::path file;
        int width, height;
    };

    void RenderCamera(Camera& camera);
    /// Draws the shadow casters the sun sees into the backend's shadow map; false when it has none.
    bool RenderShadows(const Camera& camera, const Matrix4x4& lightViewProjection, int size);
    void CollectCameras();

    static std::vector<OverlayRenderer*>& Overlays();
    static inline RenderModule* current = nullptr;

    std::unique_ptr<RenderBackend> backend;
    std::vector<Camera*> cameras;
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    UiDrawList uiList;
    ParticleBatch particleBatch;
    std::optional<PendingShot> pendingShot;
    std::vector<uint8_t> shotPixels;
    /// The backend still has states to build ahead of use (RenderBackend::WarmUpNext), and frames begun so far.
    bool warming = true;
    int framesBegun = 0;
};

}  // namespace engine
