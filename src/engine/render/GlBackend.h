#pragma once
// The OpenGL 3.3 core backend. Needs a current context (Window) before Initialize. Meshes and textures
// are uploaded on first use and again when their version changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/GlFunctions.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Texture2D;

class GlBackend final : public RenderBackend {
public:
    GlBackend();
    ~GlBackend() override;

    /// Loads the GL entry points and builds the programs; false (logged) when the context cannot.
    bool Initialize();
    bool IsNull() const override { return false; }
    void EndFrame() override;
    bool WarmUpNext() override;

    bool BeginOffscreen(int width, int height) override;
    bool ReadOffscreen(std::vector<uint8_t>& rgba) override;
    void EndOffscreen() override;

    bool BeginShadowPass(const Matrix4x4& lightViewProjection, int size) override;
    void EndShadowPass() override;
    /// Samples of the multisampled target actually in use (0: drawing straight into the window or offscreen
    /// target).
    int MsaaSamples() const { return msaaSamples; }

    const GlFunctions& Gl() const { return gl; }

protected:
    void DoBeginFrame(int width, int height) override;
    void DoBeginCamera(const CameraState& camera) override;
    void DoDrawMesh(const Mesh& mesh, const Material& material, const Matrix4x4& model, uint32_t firstIndex,
                    uint32_t indexCount, bool transparent) override;
    void DoDrawUi(const UiDrawList& list, int width, int height) override;
    void DoDrawParticles(const ParticleBatch& batch) override;
    void DoDrawShadowCaster(const Mesh& mesh, const Matrix4x4& model, uint32_t firstIndex,
                            uint32_t indexCount) override;

private:
    struct PropertyUniform {
        GLint location = -1;
        int property = -1;
        GLenum type = 0;
        GLint arraySize = 1;
        int textureUnit = -1;
        /// For "<tex>_ST": the texture property whose scale and offset it carries.
        int stOf = -1;
    };
    /// A mesh, textures and materials drawn only to have the driver build the states of the first scenes' draws.
    struct WarmUp;
    struct Program {
        GLuint id = 0;
        GLint model = -1, normalMatrix = -1, viewProj = -1, cameraPos = -1, cameraForward = -1, lightDir = -1,
              lightColor = -1, ambientSky = -1, ambientEquator = -1, ambientGround = -1, ambientTrilight = -1,
              fogMode = -1, fogColor = -1, fogParams = -1, screenSize = -1, texture = -1, softDisc = -1,
              shadowMatrix = -1, shadowMap = -1, shadowStrength = -1;
        std::vector<PropertyUniform> properties;
        uint64_t cameraSerial = 0;
    };

    bool BuildProgram(Program& p, const char* vertex, const char* fragment, const char* defines, const char* what);
    void UseProgram(Program& p);
    void ApplyCamera(Program& p);
    void ApplyProperties(Program& p, const Material& m);
    void BindTexture(int unit, const Texture2D* texture);
    void Upload(const Mesh& mesh);
    void Upload(const Texture2D& texture);
    /// Levels 1.. of the bound texture from its pixels (one channel when `alpha`, else RGBA).
    void UploadMipChain(const Texture2D& texture, bool alpha);
    void SetBlend(bool on);
    void DrainGarbage();
    void ReleaseOffscreen();
    /// The framebuffer frames are drawn into: the multisampled one, else the offscreen target or the window.
    GLuint DrawFramebuffer() const;
    /// Makes the multisampled target match the frame size and QualitySettings::antiAliasing (released at 0).
    void PrepareMsaa(int width, int height);
    void ReleaseMsaa();
    bool PrepareShadowMap(int size);

    GlFunctions gl;
    bool ready = false;
    /// Tells this backend's GL names from those of backends (contexts) before it.
    uint32_t contextId = 0;
    static inline uint32_t lastContextId = 0;
    Program lit, unlit, ui, particle, shadow;
    Program* current = nullptr;
    const Material* currentMaterial = nullptr;
    uint64_t cameraSerial = 0;
    CameraState camera;
    int frameWidth = 0, frameHeight = 0;
    int blend = -1;
    GLuint uiVertexArray = 0, uiVertexBuffer = 0, uiIndexBuffer = 0;
    GLuint particleVertexArray = 0, particleVertexBuffer = 0, particleIndexBuffer = 0;
    /// Indices in particleIndexBuffer: the quad pattern only grows, so it is uploaded when it does.
    std::size_t particleIndicesUploaded = 0;
    GLuint offscreenFramebuffer = 0, offscreenColor = 0, offscreenDepth = 0;
    int offscreenWidth = 0, offscreenHeight = 0;
    bool offscreenActive = false;
    std::vector<uint8_t> scratch;
    GLuint msaaFramebuffer = 0, msaaColor = 0, msaaDepth = 0;
    int msaaWidth = 0, msaaHeight = 0, msaaSamples = 0;
    bool msaaFailed = false;
    GLuint shadowFramebuffer = 0, shadowTexture = 0;
    int shadowSize = 0;
    /// Texture unit the shadow map stays bound to.
    static constexpr int SHADOW_UNIT = 7;
    std::unique_ptr<WarmUp> warmUp;
};

}  // namespace engine
