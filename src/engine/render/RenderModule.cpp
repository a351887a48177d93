/*
 * Builds a frame from the live scene. Cameras are taken in depth order; for each, an optional
 * shadow pass comes first, then visible renderers, lines, static batches and text are gathered
 * into an opaque and a transparent list, sorted and sent to the backend, followed by particles.
 * Overlays are drawn once, after the cameras. The lists borrow their mesh, material and matrix
 * pointers, so these must stay valid until the camera's draws are sent. A screenshot runs the same
 * frame again into an offscreen target, with the screen size swapped meanwhile.
 */
#include "engine/render/RenderModule.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/platform/FileIo.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OverlayRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderCallbacks.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/StaticBatching.h"
#include "engine/render/TextMesh.h"

namespace engine {
namespace {

// Model matrix for geometry already in world space, namely lines and static batches. Draw items
// store its address, so it must outlive them.
const Matrix4x4 IDENTITY;

// Six clip planes taken from a view-projection matrix, facing inwards: a point is on the inner
// side when its plane equation is not negative. They are left unnormalised because only the sign
// of the result is tested.
struct Frustum {
    Vector4 planes[6];

    explicit Frustum(const Matrix4x4& vp) {
        auto row = [&](int r) { return Vector4{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)}; };
        const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        // A point is inside when -w <= x <= w, and likewise for y and z. Row 3 plus or minus
        // another row therefore gives left, right, bottom, top, near and far, in that order.
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    bool Visible(const Mesh::Bounds& b) const {
        for (const Vector4& p : planes) {
            const float s = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
            // The box's reach along the plane normal. With normal (1, 0, 0), extents (2, 1, 1) and
            // a centre at s = -1, r is 2 and the sum 1 keeps the box. A box just outside a frustum
            // corner can pass too, which merely costs a draw.
            const float r = std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
            if (s + r < 0.0f) return false;
        }
        return true;
    }
};

// The unsigned cast keeps the shift well defined for masks with the top bit set, such as -1 for
// all layers. The layer must lie in 0..31.
bool InMask(int mask, const GameObject& go) { return (static_cast<unsigned>(mask) >> go.GetLayer()) & 1u; }

/// The sun's view and orthographic projection over the stretch of the camera's view within `distance`,
/// snapped to whole shadow-map texels so the shadows do not crawl as the camera moves.
Matrix4x4 SunViewProjection(const Camera& cam, const Light& sun, float distance, int size) {
    const Transform& t = cam.GetTransform();
    // The clamp keeps the tangent positive and finite; it would grow without bound towards 180
    // degrees.
    const float tanV = std::tan(Mathf::Clamp(cam.fieldOfView, 1.0f, 170.0f) * 0.5f * Mathf::DEG2RAD);
    const float tanH = tanV * cam.Aspect();
    // With distance 40, a 90 degree field of view and aspect 1, half is 20 and the radius below is
    // sqrt(400 + 1600 + 1600) = 60, the distance from the slice's centre to a far corner.
    const float half = distance * 0.5f;
    // A sphere around the view slice from the camera to `distance`: its centre halfway along the view.
    const float radius = std::sqrt(half * half + distance * tanV * distance * tanV + distance * tanH * distance * tanH);
    const Vector3 center = t.GetPosition() + t.Forward() * half;
    // Light travels along the sun's +Z. The flip gives points further along it a more negative z,
    // which is why the near and far distances below are built from -c.z.
    Matrix4x4 flip;
    flip.At(2, 2) = -1.0f;
    // Only the sun's rotation is used. Anchoring the view at the world origin keeps the texel grid
    // in place when the sun object or the camera moves.
    const Matrix4x4 view =
        flip * Matrix4x4::TRS(Vector3::Zero(), sun.GetTransform().GetRotation(), Vector3::One()).Inverse();
    Vector3 c = view.MultiplyPoint3x4(center);
    // The radius does not depend on where the camera looks, so the texel size holds while it
    // turns. For radius 60 and size 1024 a texel is about 0.117 units, and c.x = 1.0 snaps down to
    // 0.9375.
    const float texel = 2.0f * radius / static_cast<float>(std::max(1, size));
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    // Casters up to 60 units toward the sun from the slice still throw their shadow into it.
    const Matrix4x4 projection = Matrix4x4::Orthographic(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                                         -c.z - radius - 60.0f, -c.z + radius);
    return projection * view;
}

}  // namespace

RenderModule::RenderModule(std::unique_ptr<RenderBackend> b) : backend(std::move(b)) { current = this; }

RenderModule::~RenderModule() {
    // A newer module may have taken over as current; destroying the older one must not clear it.
    if (current == this) current = nullptr;
}

std::vector<OverlayRenderer*>& RenderModule::Overlays() {
    static auto* overlays = new std::vector<OverlayRenderer*>();  // filled from static initialisers
    return *overlays;
}

void RenderModule::AddOverlay(OverlayRenderer* overlay) {
    auto& o = Overlays();
    if (overlay && std::find(o.begin(), o.end(), overlay) == o.end()) o.push_back(overlay);
}

void RenderModule::RemoveOverlay(OverlayRenderer* overlay) { std::erase(Overlays(), overlay); }

void RenderModule::Shutdown() { StaticBatching::Clear(); }

void RenderModule::CollectCameras() {
    cameras.clear();
    for (Camera* c : Camera::All())
        if (c->IsAlive() && c->IsActiveAndEnabled()) cameras.push_back(c);
    // Stable, so cameras of equal depth keep their order from Camera::All().
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

void RenderModule::RenderCamera(Camera& cam) {
    const Transform& t = cam.GetTransform();
    RenderBackend::CameraState s;
    s.view = cam.WorldToCameraMatrix();
    s.projection = cam.ProjectionMatrix();
    s.viewProjection = s.projection * s.view;
    s.position = t.GetPosition();
    s.forward = t.Forward();
    s.viewport = cam.PixelRect();
    // Skybox clears the colour just as SolidColor does. Any other value except Nothing clears
    // depth alone, keeping the picture of the cameras drawn before.
    s.clearColor = cam.clearFlags == Camera::ClearFlags::SolidColor || cam.clearFlags == Camera::ClearFlags::Skybox;
    s.clearDepth = cam.clearFlags != Camera::ClearFlags::Nothing;
    s.background = cam.backgroundColor;
    if (const Light* sun = Light::Sun()) {
        s.lightDirection = sun->GetTransform().Forward();
        s.lightColor = sun->color * sun->intensity;
    }
    s.ambientSky = RenderSettings::ambientLight;
    s.ambientEquator = RenderSettings::ambientEquatorColor;
    s.ambientGround = RenderSettings::ambientGroundColor;
    s.ambientTrilight = RenderSettings::ambientMode == RenderSettings::AmbientMode::Trilight;
    s.fogMode = RenderSettings::fog ? static_cast<int>(RenderSettings::fogMode) : 0;
    s.fogColor = RenderSettings::fogColor;
    s.fogStart = RenderSettings::fogStartDistance;
    s.fogEnd = RenderSettings::fogEndDistance;
    s.fogDensity = RenderSettings::fogDensity;
    const Light* sun = Light::Sun();
    // SunViewProjection works from a field of view, so orthographic cameras get no shadows, and a
    // black sun has no light to take away. The strength stays 0 unless the pass really ran.
    if (QualitySettings::shadows && sun && !cam.orthographic &&
        s.lightColor.r + s.lightColor.g + s.lightColor.b > 0.0f) {
        const int size = std::max(1, QualitySettings::shadowResolution);
        const Matrix4x4 lightViewProjection = SunViewProjection(cam, *sun, QualitySettings::shadowDistance, size);
        if (RenderShadows(cam, lightViewProjection, size)) {
            s.shadowMatrix = lightViewProjection;
            s.shadowStrength = Mathf::Clamp01(QualitySettings::shadowStrength);
        }
    }
    backend->BeginCamera(s);

    const Frustum frustum(s.viewProjection);
    opaque.clear();
    transparent.clear();
    // Files an item under the list its material calls for. Depth is measured along the camera's
    // forward axis, not in a straight line: a centre 10 ahead and 5 to the side has depth 10.
    auto push = [&](const Mesh* mesh, const Material* mat, const Matrix4x4* model, uint32_t first, uint32_t count,
                    const Vector3& center) {
        const int queue = mat->GetRenderQueue();
        DrawItem item{mesh,
                      mat,
                      model,
                      first,
                      count,
                      queue,
                      Shader::IsLit(mat->GetShader()),
                      Vector3::Dot(center - s.position, s.forward)};
        (mat->IsTransparent() ? transparent : opaque).push_back(item);
    };

    const bool callbacks = RenderCallbacks::Any();
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->IsAlive() || !r->IsActiveAndEnabled() || !InMask(cam.cullingMask, r->GetGameObject())) continue;
        // Batched renderers are drawn from their batch's joined mesh further down; drawing them
        // here as well would double them.
        if (r->batchSlot.batch >= 0 && StaticBatching::IsBatched(*r)) continue;
        const Mesh* mesh = r->GetMesh();
        const bool hasMesh = mesh && !mesh->triangles.empty();
        // A renderer whose listener took its mesh away (a distance LOD beyond its range) is still offered to
        // its listeners while its position is in view, so they can give a mesh back.
        if (!hasMesh && !(callbacks && frustum.Visible({r->GetTransform().GetPosition(), {}}))) continue;
        // Zero extents turn the visibility test into a test of the position alone.
        Mesh::Bounds bounds = hasMesh ? r->GetWorldBounds() : Mesh::Bounds{r->GetTransform().GetPosition(), {}};
        if (!frustum.Visible(bounds)) continue;
        if (callbacks) {
            // The listeners may turn the object or swap its mesh (or take it away).
            RenderCallbacks::Notify(r->GetGameObject(), cam);
            if (!r->IsAlive() || !r->IsActiveAndEnabled()) continue;
            mesh = r->GetMesh();
            if (!mesh || mesh->triangles.empty()) continue;
            // Taken again because a listener may have moved the object or swapped its mesh. The
            // new centre feeds the depth sort; the object is not culled a second time.
            bounds = r->GetWorldBounds();
        }
        const Material* mat = r->GetSharedMaterial();
        // A count of 0 makes DrawMesh use all indices of the mesh.
        push(mesh, mat ? mat : Material::Default(), &r->GetTransform().LocalToWorldMatrix(), 0, 0, bounds.center);
    }

    for (LineRenderer* line : LineRenderer::All()) {
        if (!line->IsAlive() || !line->IsActiveAndEnabled() || !InMask(cam.cullingMask, line->GetGameObject()))
            continue;
        if (callbacks) RenderCallbacks::Notify(line->GetGameObject(), cam);
        if (!line->IsAlive() || !line->IsActiveAndEnabled()) continue;
        // The mesh is built for this camera's position, so culling has to wait until it exists,
        // and listeners that refresh the line must have run before.
        const Mesh* mesh = line->BuildMesh(s.position);
        if (!mesh) continue;
        if (!frustum.Visible(mesh->GetBounds())) continue;
        const Material* mat = line->GetSharedMaterial();
        push(mesh, mat ? mat : Material::Default(), &IDENTITY, 0, 0, mesh->GetBounds().center);
    }

    for (const auto& bp : StaticBatching::Batches()) {
        if (!bp || !frustum.Visible(bp->bounds)) continue;
        const StaticBatching::Batch& b = *bp;
        const Material* mat = b.material.Get();
        if (!mat) mat = Material::Default();
        // Consecutive visible members share one draw of their joined index range.
        uint32_t runFirst = 0, runCount = 0;
        for (const auto& m : b.members) {
            const MeshRenderer* r = m.renderer.Get();
            // A member that is no longer batched is left out here because the MeshRenderer loop
            // above draws it.
            const bool visible = r && r->IsActiveAndEnabled() && InMask(cam.cullingMask, r->GetGameObject()) &&
                                 StaticBatching::IsBatched(*r);
            // Visible members at first 0 count 30, first 30 count 60 and first 120 count 30 give
            // two draws: the first two join into 0 count 90, and the gap before 120 ends that run.
            // A hidden member ends a run in the same way.
            if (visible && runCount > 0 && runFirst + runCount == m.firstIndex) {
                runCount += m.indexCount;
                continue;
            }
            if (runCount > 0) push(b.mesh.get(), mat, &IDENTITY, runFirst, runCount, b.bounds.center);
            runCount = 0;
            if (visible) {
                runFirst = m.firstIndex;
                runCount = m.indexCount;
            }
        }
        // The loop sends a run when a later member breaks it, so the last run is still waiting
        // here.
        if (runCount > 0) push(b.mesh.get(), mat, &IDENTITY, runFirst, runCount, b.bounds.center);
    }

    for (TextMesh* tm : TextMesh::All()) {
        if (!tm->IsAlive() || !tm->IsActiveAndEnabled() || !InMask(cam.cullingMask, tm->GetGameObject())) continue;
        const Mesh* mesh = tm->GetTextMesh();
        if (!mesh || mesh->triangles.empty()) continue;
        const Matrix4x4& model = tm->GetTransform().LocalToWorldMatrix();
        const Mesh::Bounds bounds = mesh->GetBounds().Transformed(model);
        if (!frustum.Visible(bounds)) continue;
        Material* mat = tm->GetTextMaterial();
        // Text does not go through push: it is blended whatever its material says, and its queue
        // is raised to at least the transparent one.
        DrawItem item{mesh,   mat,
                      &model, 0,
                      0,      std::max(mat->GetRenderQueue(), Shader::QUEUE_TRANSPARENT),
                      false,  Vector3::Dot(bounds.center - s.position, s.forward)};
        transparent.push_back(item);
    }

    // Within a queue, lit items come first, then items are grouped by material to save state
    // changes, then run near to far so covered pixels can fail the depth test early. Materials
    // compare by address, so their order carries no meaning and can differ between runs.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.lit != b.lit) return a.lit;
        if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
        return a.depth < b.depth;
    });
    // Blending needs far items first: depths 5, 12 and 8 are drawn as 12, 8, 5. The stable sort
    // keeps ties in the order they were collected, such as several runs of one batch, which share
    // the batch's centre.
    std::stable_sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.depth > b.depth;
    });
    for (const DrawItem& d : opaque)
        backend->DrawMesh(*d.mesh, *d.material, *d.model, d.firstIndex, d.indexCount, false);
    for (const DrawItem& d : transparent)
        backend->DrawMesh(*d.mesh, *d.material, *d.model, d.firstIndex, d.indexCount, true);
    ParticleSystem::RenderAll(*backend, particleBatch, s.position, t.GetRotation(),
                              static_cast<uint32_t>(cam.cullingMask));
}

// Draws the casters and returns true, or returns false with nothing drawn when the backend has no
// shadow map. Casters are culled against the sun's volume, not the camera's, because an object
// outside the picture can still throw a shadow into it.
bool RenderModule::RenderShadows(const Camera& cam, const Matrix4x4& lightViewProjection, int size) {
    if (!backend->BeginShadowPass(lightViewProjection, size)) return false;
    const Frustum light(lightViewProjection);
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->castShadows || !r->IsAlive() || !r->IsActiveAndEnabled() ||
            !InMask(cam.cullingMask, r->GetGameObject()))
            continue;
        if (r->batchSlot.batch >= 0 && StaticBatching::IsBatched(*r)) continue;
        const Mesh* mesh = r->GetMesh();
        const Material* mat = r->GetSharedMaterial();
        if (!mesh || mesh->triangles.empty() || (mat && mat->IsTransparent())) continue;
        if (!light.Visible(r->GetWorldBounds())) continue;
        backend->DrawShadowCaster(*mesh, r->GetTransform().LocalToWorldMatrix(), 0, 0);
    }
    for (const auto& bp : StaticBatching::Batches()) {
        if (!bp || !light.Visible(bp->bounds)) continue;
        const Material* mat = bp->material.Get();
        if (mat && mat->IsTransparent()) continue;
        backend->DrawShadowCaster(*bp->mesh, IDENTITY, 0, 0);
    }
    backend->EndShadowPass();
    return true;
}

void RenderModule::RenderFrame() {
    if (!backend->WantsFrames()) {
        // Cleared as BeginFrame would do, so the counts of an earlier frame do not linger.
        backend->stats = {};
        return;
    }
    const int w = std::max(1, Screen::width), h = std::max(1, Screen::height);
    backend->BeginFrame(w, h);
    // From the second frame on, so the first picture is not held back.
    if (warming && ++framesBegun > 1) warming = backend->WarmUpNext();
    CollectCameras();
    // Checked again because listeners called for an earlier camera may have disabled this one.
    for (Camera* c : cameras)
        if (c->IsAlive() && c->IsActiveAndEnabled()) RenderCamera(*c);
    uiList.Clear();
    for (OverlayRenderer* o : Overlays()) o->BuildOverlay(uiList, w, h);
    backend->DrawUi(uiList, w, h);
    backend->EndFrame();
}

void RenderModule::Render() {
    RenderFrame();
    StaticBatching::Purge();
    if (pendingShot) {
        const PendingShot shot = *pendingShot;
        // Taken out before the capture, so a shot that fails is not tried again on the next frame.
        pendingShot.reset();
        // The capture renders a second frame, which resets the statistics; they are put back
        // afterwards so they still describe the regular one.
        const RenderBackend::FrameStats frame = backend->stats;
        CaptureScreenshot(shot.file, shot.width, shot.height);
        backend->stats = frame;
    }
}

void RenderModule::RequestScreenshot(const std::filesystem::path& file, int width, int height) {
    // Held until the end of the next Render. A second request before then replaces this one.
    pendingShot = PendingShot{file, width, height};
}

bool RenderModule::CaptureScreenshot(const std::filesystem::path& file, int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        Log::Error("Screenshot {0}: bad size {1} x {2}", file.string(), width, height);
        return false;
    }
    if (!backend->BeginOffscreen(width, height)) {
        Log::Warning("Screenshot {0}: this renderer cannot draw offscreen (no window)", file.string());
        return false;
    }
    // Cameras and canvases size themselves from the screen; for the shot the screen is the target.
    const int savedWidth = Screen::width, savedHeight = Screen::height;
    Screen::width = width;
    Screen::height = height;
    RenderFrame();
    // The result is kept instead of acted on at once, so that the target and the screen size are
    // restored even when reading fails.
    const bool read = backend->ReadOffscreen(shotPixels);
    backend->EndOffscreen();
    Screen::width = savedWidth;
    Screen::height = savedHeight;
    if (!read) {
        Log::Error("Screenshot {0}: reading the pixels failed", file.string());
        return false;
    }
    // Alpha is the fourth byte of a pixel, hence the start at 3 and the step of 4. Whatever the
    // draws left there would otherwise make parts of the PNG see-through.
    for (std::size_t i = 3; i < shotPixels.size(); i += 4) shotPixels[i] = 255;
    if (file.has_parent_path()) {
        std::error_code ec;
        // The error is not examined here: if the folder cannot be made, writing the file below
        // fails and is logged.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    // The PNG is encoded in memory first, so the file is not touched unless encoding has
    // succeeded.
    std::string png;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, shotPixels.data(), width * 4) ||
        !FileIo::WriteAtomic(file, png)) {
        Log::Error("Screenshot {0}: cannot write the file", file.string());
        return false;
    }
    Log::Info("Screenshot {0} ({1} x {2})", file.string(), width, height);
    return true;
}

}  // namespace engine
