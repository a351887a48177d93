#include "engine/render/GlBackend.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/anim/ParticleBatch.h"
#include "engine/core/Log.h"
#include "engine/render/GlShaderSources.h"
#include "engine/render/GpuGarbage.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/render/UiDrawList.h"

namespace engine {
namespace {

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

/// The next mip level of a w x h image of `channels` bytes a pixel: each texel the mean of a 2 x 2 block. The
/// halved size rounds down, so an odd last row or column is left out; a side one texel long is doubled up.
void HalveLevel(const uint8_t* src, int w, int h, int channels, std::vector<uint8_t>& dst) {
    const int dw = std::max(1, w / 2), dh = std::max(1, h / 2);
    dst.resize(static_cast<std::size_t>(dw) * dh * channels);
    const auto at = [&](int x, int y, int c) {
        return static_cast<unsigned>(src[(static_cast<std::size_t>(y) * w + x) * channels + c]);
    };
    for (int y = 0; y < dh; ++y) {
        const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
        for (int x = 0; x < dw; ++x) {
            const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
            for (int c = 0; c < channels; ++c)
                dst[(static_cast<std::size_t>(y) * dw + x) * channels + c] =
                    static_cast<uint8_t>((at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c) + 2) / 4);
        }
    }
}

/// One level of the bound texture in the backend's two formats: RGBA bytes, or one channel.
void TexLevel(const GlFunctions& gl, int level, bool alpha, int w, int h, const void* data) {
    gl.texImage2D(GL_TEXTURE_2D, level, alpha ? GL_R8 : GL_RGBA8, w, h, 0, alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                  data);
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); }

/// Inverse transpose of the upper 3 x 3 of a transform, column-major.
void NormalMatrix(const Matrix4x4& m, float out[9]) {
    const float a = m.At(0, 0), b = m.At(0, 1), c = m.At(0, 2);
    const float d = m.At(1, 0), e = m.At(1, 1), f = m.At(1, 2);
    const float g = m.At(2, 0), h = m.At(2, 1), i = m.At(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    if (std::fabs(det) < 1e-20f) det = 1.0f;
    const float s = 1.0f / det;
    // Inverse transpose = cofactor matrix / det; stored column-major: out[col * 3 + row].
    const float cof[3][3] = {{A, B, C},
                             {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                             {b * f - c * e, -(a * f - c * d), a * e - b * d}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[col * 3 + row] = cof[row][col] * s;
}

}  // namespace

GlBackend::GlBackend() = default;

GlBackend::~GlBackend() {
    warmUp.reset();
    if (!ready) return;
    DrainGarbage();
    ReleaseOffscreen();
    ReleaseMsaa();
    if (shadowFramebuffer) gl.deleteFramebuffers(1, &shadowFramebuffer);
    if (shadowTexture) gl.deleteTextures(1, &shadowTexture);
    for (Program* p : {&lit, &unlit, &ui, &particle, &shadow})
        if (p->id) gl.deleteProgram(p->id);
    if (particleVertexArray) gl.deleteVertexArrays(1, &particleVertexArray);
    if (particleVertexBuffer) gl.deleteBuffers(1, &particleVertexBuffer);
    if (particleIndexBuffer) gl.deleteBuffers(1, &particleIndexBuffer);
    if (uiVertexArray) gl.deleteVertexArrays(1, &uiVertexArray);
    if (uiVertexBuffer) gl.deleteBuffers(1, &uiVertexBuffer);
    if (uiIndexBuffer) gl.deleteBuffers(1, &uiIndexBuffer);
}

bool GlBackend::BuildProgram(Program& p, const char* vertex, const char* fragment, const char* defines,
                             const char* what) {
    auto compile = [&](GLenum type, const char* body) -> GLuint {
        const std::string header = std::string("#version 330 core\n") + defines;
        const char* parts[2] = {header.c_str(), body};
        GLuint s = gl.createShader(type);
        gl.shaderSource(s, 2, parts, nullptr);
        gl.compileShader(s);
        GLint ok = 0;
        gl.getShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl.getShaderInfoLog(s, sizeof log - 1, nullptr, log);
            Log::Error("OpenGL: the {0} shader does not compile: {1}", what, log);
            gl.deleteShader(s);
            return 0;
        }
        return s;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) return false;
    p.id = gl.createProgram();
    gl.attachShader(p.id, vs);
    gl.attachShader(p.id, fs);
    gl.linkProgram(p.id);
    gl.deleteShader(vs);
    gl.deleteShader(fs);
    GLint ok = 0;
    gl.getProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl.getProgramInfoLog(p.id, sizeof log - 1, nullptr, log);
        Log::Error("OpenGL: the {0} program does not link: {1}", what, log);
        return false;
    }
    auto loc = [&](const char* name) { return gl.getUniformLocation(p.id, name); };
    p.model = loc("uModel");
    p.normalMatrix = loc("uNormalMatrix");
    p.viewProj = loc("uViewProj");
    p.cameraPos = loc("uCameraPos");
    p.cameraForward = loc("uCameraForward");
    p.lightDir = loc("uLightDir");
    p.lightColor = loc("uLightColor");
    p.ambientSky = loc("uAmbientSky");
    p.ambientEquator = loc("uAmbientEquator");
    p.ambientGround = loc("uAmbientGround");
    p.ambientTrilight = loc("uAmbientTrilight");
    p.fogMode = loc("uFogMode");
    p.fogColor = loc("uFogColor");
    p.fogParams = loc("uFogParams");
    p.screenSize = loc("uScreenSize");
    p.texture = loc("uTexture");
    p.softDisc = loc("uSoftDisc");
    p.shadowMatrix = loc("uShadowMatrix");
    p.shadowMap = loc("uShadowMap");
    p.shadowStrength = loc("uShadowStrength");

    gl.useProgram(p.id);
    GLint count = 0;
    gl.getProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[256] = {};
        GLint size = 0;
        GLenum type = 0;
        gl.getActiveUniform(p.id, static_cast<GLuint>(i), sizeof name - 1, nullptr, &size, &type, name);
        std::string n(name);
        if (n.empty() || n[0] != '_') continue;
        if (auto bracket = n.find('['); bracket != std::string::npos) n.resize(bracket);
        PropertyUniform u;
        u.location = loc(name);
        u.type = type;
        u.arraySize = size;
        u.property = Shader::PropertyToID(n);
        if (type == GL_SAMPLER_2D) {
            u.textureUnit = unit++;
            gl.uniform1i(u.location, u.textureUnit);
        } else if (n.size() > 3 && n.ends_with("_ST")) {
            u.stOf = Shader::PropertyToID(n.substr(0, n.size() - 3));
        }
        p.properties.push_back(u);
    }
    if (p.texture >= 0) gl.uniform1i(p.texture, 0);
    if (p.shadowMap >= 0) gl.uniform1i(p.shadowMap, SHADOW_UNIT);
    gl.useProgram(0);
    return true;
}

bool GlBackend::Initialize() {
    if (!gl.Load()) return false;
    contextId = ++lastContextId;
    const char* version = reinterpret_cast<const char*>(gl.getString(GL_VERSION));
    const char* renderer = reinterpret_cast<const char*>(gl.getString(GL_RENDERER));
    Log::Info("OpenGL {0} on {1}", version ? version : "?", renderer ? renderer : "?");
    if (!BuildProgram(lit, GlShaderSources::MESH_VERTEX, GlShaderSources::MESH_FRAGMENT, "#define LIT\n", "lit") ||
        !BuildProgram(unlit, GlShaderSources::MESH_VERTEX, GlShaderSources::MESH_FRAGMENT, "", "unlit") ||
        !BuildProgram(ui, GlShaderSources::UI_VERTEX, GlShaderSources::UI_FRAGMENT, "", "UI") ||
        !BuildProgram(particle, GlShaderSources::PARTICLE_VERTEX, GlShaderSources::PARTICLE_FRAGMENT, "", "particle") ||
        !BuildProgram(shadow, GlShaderSources::SHADOW_VERTEX, GlShaderSources::SHADOW_FRAGMENT, "", "shadow"))
        return false;
    // Every program is built: the driver may drop its compiler state (Mesa frees its built-in function library).
    if (gl.releaseShaderCompiler) gl.releaseShaderCompiler();
    // The lit program samples the shadow map even when no pass ran (strength 0), so a depth texture is
    // always bound to its unit.
    if (!PrepareShadowMap(std::max(1, QualitySettings::shadowResolution))) Log::Warning("OpenGL: no shadow map");
    gl.genVertexArrays(1, &particleVertexArray);
    gl.genBuffers(1, &particleVertexBuffer);
    gl.genBuffers(1, &particleIndexBuffer);
    gl.bindVertexArray(particleVertexArray);
    gl.bindBuffer(GL_ARRAY_BUFFER, particleVertexBuffer);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIndexBuffer);
    {
        using V = ParticleBatch::Vertex;
        const auto stride = static_cast<GLsizei>(sizeof(V));
        gl.enableVertexAttribArray(0);
        gl.vertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, x)));
        gl.enableVertexAttribArray(1);
        gl.vertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(V, u)));
        gl.enableVertexAttribArray(2);
        gl.vertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(V, color)));
    }
    gl.bindVertexArray(0);
    gl.genVertexArrays(1, &uiVertexArray);
    gl.genBuffers(1, &uiVertexBuffer);
    gl.genBuffers(1, &uiIndexBuffer);
    gl.bindVertexArray(uiVertexArray);
    gl.bindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer);
    gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIndexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(UiDrawList::Vertex));
    gl.enableVertexAttribArray(0);
    gl.vertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiDrawList::Vertex, x)));
    gl.enableVertexAttribArray(1);
    gl.vertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiDrawList::Vertex, u)));
    gl.enableVertexAttribArray(2);
    gl.vertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           reinterpret_cast<void*>(offsetof(UiDrawList::Vertex, r)));
    gl.bindVertexArray(0);
    gl.pixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.pixelStorei(GL_PACK_ALIGNMENT, 1);
    ready = true;
    return true;
}

struct GlBackend::WarmUp {
    Mesh point;
    Texture2D image{2, 2, Texture2D::Format::RGBA32};
    Texture2D glyphs{2, 2, Texture2D::Format::Alpha8};
    Material lit{"Standard"}, litImage{"Standard"}, unlitImage{"Unlit/Transparent"}, unlitGlyphs{"Unlit/Transparent"};
    int next = 0;

    WarmUp() {
        // One triangle of no area: it draws nothing, but the driver prepares the draw's state for it.
        point.vertices.assign(3, Vector3{});
        point.triangles = {0, 1, 2};
        image.Fill(Color::White());
        glyphs.Fill(Color::White());
        glyphs.wrapMode = Texture2D::WrapMode::Clamp;
        litImage.SetMainTexture(&image);
        unlitImage.SetMainTexture(&image);
        unlitGlyphs.SetMainTexture(&glyphs);
    }
};

bool GlBackend::WarmUpNext() {
    if (!ready) return false;
    if (!warmUp) warmUp = std::make_unique<WarmUp>();
    // What the game's first scenes draw first, in that order: images as transparent quads, plain and textured
    // lit surfaces, the sun's shadow map, text in the world.
    struct Draw {
        const Material* material;
        bool transparent;
    };
    WarmUp& w = *warmUp;
    const Draw draws[] = {
        {&w.unlitImage, true}, {&w.lit, false}, {&w.litImage, false}, {nullptr, false}, {&w.unlitGlyphs, true}};
    const int step = w.next++;
    if (step >= static_cast<int>(std::size(draws))) {
        warmUp.reset();
        return false;
    }
    const Draw& d = draws[step];
    if (d.material == nullptr) {
        if (BeginShadowPass(Matrix4x4::Identity(), std::max(1, QualitySettings::shadowResolution))) {
            DoDrawShadowCaster(w.point, Matrix4x4::Identity(), 0, 3);
            EndShadowPass();
        }
    } else {
        CameraState c;
        c.viewport = {0.0f, 0.0f, static_cast<float>(frameWidth), static_cast<float>(frameHeight)};
        c.clearColor = c.clearDepth = false;
        DoBeginCamera(c);
        DoDrawMesh(w.point, *d.material, Matrix4x4::Identity(), 0, 3, d.transparent);
    }
    return true;
}

void GlBackend::DrainGarbage() {
    auto drain = [this](std::vector<GpuGarbage::Name>& names, auto&& remove) {
        for (const GpuGarbage::Name& n : names)
            if (n.context == contextId) remove(n.name);
        names.clear();
    };
    drain(GpuGarbage::vertexArrays, [this](GLuint n) { gl.deleteVertexArrays(1, &n); });
    drain(GpuGarbage::buffers, [this](GLuint n) { gl.deleteBuffers(1, &n); });
    drain(GpuGarbage::textures, [this](GLuint n) { gl.deleteTextures(1, &n); });
}

void GlBackend::DoBeginFrame(int width, int height) {
    if (!ready) return;
    DrainGarbage();
    frameWidth = width;
    frameHeight = height;
    PrepareMsaa(width, height);
    gl.bindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
    gl.disable(GL_SCISSOR_TEST);
    gl.viewport(0, 0, width, height);
    gl.depthMask(GL_TRUE);
    gl.clearColor(0, 0, 0, 1);
    gl.clearDepth(1.0);
    gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    current = nullptr;
    currentMaterial = nullptr;
    blend = -1;
}

void GlBackend::DoBeginCamera(const CameraState& c) {
    if (!ready) return;
    camera = c;
    ++cameraSerial;
    currentMaterial = nullptr;
    const auto x = static_cast<GLint>(c.viewport.x), y = static_cast<GLint>(c.viewport.y);
    const auto w = static_cast<GLsizei>(c.viewport.width), h = static_cast<GLsizei>(c.viewport.height);
    gl.viewport(x, y, w, h);
    gl.enable(GL_SCISSOR_TEST);
    gl.scissor(x, y, w, h);
    GLbitfield mask = 0;
    if (c.clearColor) {
        gl.clearColor(c.background.r, c.background.g, c.background.b, c.background.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (c.clearDepth) {
        gl.depthMask(GL_TRUE);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (mask) gl.clear(mask);
    gl.enable(GL_DEPTH_TEST);
    gl.depthFunc(GL_LEQUAL);
    gl.enable(GL_CULL_FACE);
    gl.cullFace(GL_BACK);
    gl.frontFace(GL_CW);  // content winds clockwise (left-handed)
    blend = -1;
}

void GlBackend::SetBlend(bool on) {
    if (blend == static_cast<int>(on)) return;
    blend = on;
    if (on) {
        gl.enable(GL_BLEND);
        gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl.depthMask(GL_FALSE);
    } else {
        gl.disable(GL_BLEND);
        gl.depthMask(GL_TRUE);
    }
}

void GlBackend::UseProgram(Program& p) {
    if (current == &p) return;
    gl.useProgram(p.id);
    current = &p;
    currentMaterial = nullptr;
}

void GlBackend::ApplyCamera(Program& p) {
    if (p.cameraSerial == cameraSerial) return;
    p.cameraSerial = cameraSerial;
    const CameraState& c = camera;
    gl.uniformMatrix4fv(p.viewProj, 1, GL_FALSE, c.viewProjection.m);
    gl.uniform3f(p.cameraPos, c.position.x, c.position.y, c.position.z);
    gl.uniform3f(p.cameraForward, c.forward.x, c.forward.y, c.forward.z);
    gl.uniform3f(p.lightDir, c.lightDirection.x, c.lightDirection.y, c.lightDirection.z);
    gl.uniform3f(p.lightColor, c.lightColor.r, c.lightColor.g, c.lightColor.b);
    gl.uniform3f(p.ambientSky, c.ambientSky.r, c.ambientSky.g, c.ambientSky.b);
    gl.uniform3f(p.ambientEquator, c.ambientEquator.r, c.ambientEquator.g, c.ambientEquator.b);
    gl.uniform3f(p.ambientGround, c.ambientGround.r, c.ambientGround.g, c.ambientGround.b);
    gl.uniform1i(p.ambientTrilight, c.ambientTrilight ? 1 : 0);
    gl.uniform1i(p.fogMode, c.fogMode);
    gl.uniform3f(p.fogColor, c.fogColor.r, c.fogColor.g, c.fogColor.b);
    gl.uniform3f(p.fogParams, c.fogStart, c.fogEnd, c.fogDensity);
    if (p.shadowMatrix >= 0) gl.uniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, c.shadowMatrix.m);
    if (p.shadowStrength >= 0) gl.uniform1f(p.shadowStrength, shadowTexture ? c.shadowStrength : 0.0f);
}

void GlBackend::BindTexture(int unit, const Texture2D* t) {
    if (!t) t = Texture2D::White();
    Upload(*t);
    gl.activeTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    gl.bindTexture(GL_TEXTURE_2D, t->gpu.texture);
}

void GlBackend::ApplyProperties(Program& p, const Material& m) {
    static const int COLOR = Shader::PropertyToID("_Color");
    for (const PropertyUniform& u : p.properties) {
        if (u.textureUnit >= 0) {
            const auto* tp = m.FindTexture(u.property);
            BindTexture(u.textureUnit, tp ? tp->texture.Get() : nullptr);
            continue;
        }
        if (u.stOf >= 0) {
            const auto* tp = m.FindTexture(u.stOf);
            if (tp)
                gl.uniform4f(u.location, tp->scale.x, tp->scale.y, tp->offset.x, tp->offset.y);
            else
                gl.uniform4f(u.location, 1, 1, 0, 0);
            continue;
        }
        if (u.arraySize > 1) {
            if (const auto* a = Shader::GetGlobalVectorArray(u.property); a && u.type == GL_FLOAT_VEC4 && !a->empty())
                gl.uniform4fv(u.location, std::min<GLsizei>(u.arraySize, static_cast<GLsizei>(a->size())),
                              &a->front().x);
            continue;
        }
        Vector4 v;
        if (!m.TryGetVector(u.property, v)) {
            if (Shader::HasGlobal(u.property))
                v = Shader::GetGlobalVector(u.property);
            else if (u.property == COLOR)
                v = {1, 1, 1, 1};
        }
        switch (u.type) {
            case GL_FLOAT:
                gl.uniform1f(u.location, v.x);
                break;
            case GL_FLOAT_VEC2:
                gl.uniform2f(u.location, v.x, v.y);
                break;
            case GL_FLOAT_VEC3:
                gl.uniform3f(u.location, v.x, v.y, v.z);
                break;
            case GL_FLOAT_VEC4:
                gl.uniform4f(u.location, v.x, v.y, v.z, v.w);
                break;
            case GL_INT:
                gl.uniform1i(u.location, static_cast<GLint>(v.x));
                break;
            default:
                break;
        }
    }
}

void GlBackend::Upload(const Texture2D& t) {
    if (t.gpu.context != contextId) t.gpu = {0, 0, contextId};  // names of an earlier context are gone with it
    if (t.gpu.texture && t.gpu.version == t.Version()) return;
    if (!t.gpu.texture) gl.genTextures(1, &t.gpu.texture);
    t.gpu.version = t.Version();
    gl.activeTexture(GL_TEXTURE0);
    gl.bindTexture(GL_TEXTURE_2D, t.gpu.texture);
    const bool alpha = t.GetFormat() == Texture2D::Format::Alpha8;
    const void* data = t.Pixels().empty() ? nullptr : t.Pixels().data();
    TexLevel(gl, 0, alpha, t.Width(), t.Height(), data);
    if (alpha) {
        // One-channel atlases read as white with the channel as alpha, so text shares the image shader.
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    const bool point = t.filterMode == Texture2D::FilterMode::Point;
    const bool mips = t.mipmaps && t.Width() > 1 && t.Height() > 1;
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
    gl.texParameteri(
        GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
        mips ? (point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR) : (point ? GL_NEAREST : GL_LINEAR));
    const GLint wrap = t.wrapMode == Texture2D::WrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (mips && data) {
        UploadMipChain(t, alpha);
    } else if (mips) {
        gl.generateMipmap(GL_TEXTURE_2D);
    }
}

void GlBackend::UploadMipChain(const Texture2D& t, bool alpha) {
    // Built here rather than by glGenerateMipmap: a software driver compiles a blit program per texture format for
    // that, which takes far longer at start-up than this box filter.
    const int channels = alpha ? 1 : 4;
    std::vector<uint8_t> level, next;
    const uint8_t* src = t.Pixels().data();
    int w = t.Width(), h = t.Height();
    for (int index = 1; w > 1 || h > 1; ++index) {
        HalveLevel(src, w, h, channels, next);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        TexLevel(gl, index, alpha, w, h, next.data());
        level.swap(next);
        src = level.data();
    }
}

void GlBackend::Upload(const Mesh& m) {
    if (m.gpu.context != contextId) m.gpu = {0, 0, 0, 0, 0, contextId};  // names of an earlier context are gone
    if (m.gpu.vertexArray && m.gpu.version == m.Version()) return;
    if (!m.gpu.vertexArray) {
        gl.genVertexArrays(1, &m.gpu.vertexArray);
        gl.genBuffers(1, &m.gpu.vertexBuffer);
        gl.genBuffers(1, &m.gpu.indexBuffer);
        gl.bindVertexArray(m.gpu.vertexArray);
        gl.bindBuffer(GL_ARRAY_BUFFER, m.gpu.vertexBuffer);
        gl.bindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpu.indexBuffer);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        gl.enableVertexAttribArray(0);
        gl.vertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        gl.enableVertexAttribArray(1);
        gl.vertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        gl.enableVertexAttribArray(2);
        gl.vertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
        gl.enableVertexAttribArray(3);
        gl.vertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                               reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    } else {
        gl.bindVertexArray(m.gpu.vertexArray);
        gl.bindBuffer(GL_ARRAY_BUFFER, m.gpu.vertexBuffer);
    }
    m.gpu.version = m.Version();
    if (!m.IsValid()) {
        Log::Error("Mesh '{0}': array lengths or triangle indices are inconsistent; it is not drawn", m.GetName());
        m.gpu.indexCount = 0;
        gl.bufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STATIC_DRAW);
        gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, 0, nullptr, GL_STATIC_DRAW);
        return;
    }
    m.gpu.indexCount = static_cast<uint32_t>(m.triangles.size());
    std::vector<MeshVertex> vertices(m.vertices.size());
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        MeshVertex& v = vertices[i];
        const Vector3& p = m.vertices[i];
        const Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3::Up();
        const Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2{};
        const Color c = i < m.colors.size() ? m.colors[i] : Color::White();
        v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
    }
    gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                  GL_STATIC_DRAW);
    gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.triangles.size() * sizeof(uint32_t)),
                  m.triangles.data(), GL_STATIC_DRAW);
}

void GlBackend::DoDrawMesh(const Mesh& mesh, const Material& material, const Matrix4x4& model, uint32_t firstIndex,
                           uint32_t indexCount, bool transparent) {
    if (!ready) return;
    Program& p = Shader::IsLit(material.GetShader()) ? lit : unlit;
    Upload(mesh);
    UseProgram(p);
    ApplyCamera(p);
    if (currentMaterial != &material) {
        ApplyProperties(p, material);
        currentMaterial = &material;
    }
    if (firstIndex + indexCount > mesh.gpu.indexCount) return;
    SetBlend(transparent);
    gl.uniformMatrix4fv(p.model, 1, GL_FALSE, model.m);
    float normal[9];
    NormalMatrix(model, normal);
    gl.uniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal);
    gl.bindVertexArray(mesh.gpu.vertexArray);
    gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                    reinterpret_cast<void*>(static_cast<uintptr_t>(firstIndex) * sizeof(uint32_t)));
}

void GlBackend::DoDrawUi(const UiDrawList& list, int width, int height) {
    if (!ready) return;
    gl.disable(GL_SCISSOR_TEST);
    gl.viewport(0, 0, width, height);
    gl.disable(GL_DEPTH_TEST);
    gl.disable(GL_CULL_FACE);
    SetBlend(true);
    UseProgram(ui);
    gl.uniform2f(ui.screenSize, static_cast<float>(width), static_cast<float>(height));
    gl.bindVertexArray(uiVertexArray);
    gl.bindBuffer(GL_ARRAY_BUFFER, uiVertexBuffer);
    gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiDrawList::Vertex)),
                  list.vertices.data(), GL_STREAM_DRAW);
    gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                  list.indices.data(), GL_STREAM_DRAW);
    for (const UiDrawList::Batch& b : list.batches) {
        if (b.indexCount == 0) continue;
        BindTexture(0, b.texture);
        gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                        reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    }
    gl.bindVertexArray(0);
}

void GlBackend::DoDrawParticles(const ParticleBatch& batch) {
    if (!ready) return;
    static const int MAIN_TEX = Shader::PropertyToID("_MainTex");
    static const int ADDITIVE = Shader::PropertyToID("_Additive");
    UseProgram(particle);
    ApplyCamera(particle);
    SetBlend(true);
    gl.disable(GL_CULL_FACE);
    gl.bindVertexArray(particleVertexArray);
    gl.bindBuffer(GL_ARRAY_BUFFER, particleVertexBuffer);
    gl.bufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.VertexCount() * sizeof(ParticleBatch::Vertex)),
                  batch.Vertices(), GL_STREAM_DRAW);
    const std::vector<uint32_t>& indices = batch.Indices();
    if (indices.size() > particleIndicesUploaded) {
        gl.bufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                      indices.data(), GL_STATIC_DRAW);
        particleIndicesUploaded = indices.size();
    }
    bool additive = false;
    for (const ParticleBatch::Range& r : batch.Ranges()) {
        if (r.indexCount == 0) continue;
        const auto* found = dynamic_cast<const Material*>(r.material.Get());
        const Material& m = found ? *found : *Material::Default();
        if (currentMaterial != &m) {
            ApplyProperties(particle, m);
            currentMaterial = &m;
            const auto* tp = m.FindTexture(MAIN_TEX);
            gl.uniform1i(particle.softDisc, tp && tp->texture.Get() ? 0 : 1);
            Vector4 flag;
            const bool wantsAdditive = m.TryGetVector(ADDITIVE, flag) && flag.x > 0.5f;
            if (wantsAdditive != additive) {
                additive = wantsAdditive;
                if (additive)
                    gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                else
                    gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
        }
        gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(r.indexCount), GL_UNSIGNED_INT,
                        reinterpret_cast<void*>(static_cast<uintptr_t>(r.firstIndex) * sizeof(uint32_t)));
    }
    if (additive) gl.blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.enable(GL_CULL_FACE);
    gl.bindVertexArray(0);
}

void GlBackend::EndFrame() {
    if (!ready) return;
    gl.bindVertexArray(0);
    current = nullptr;
    currentMaterial = nullptr;
    if (msaaFramebuffer) {
        // Resolve the multisampled frame into the window or the offscreen target.
        gl.disable(GL_SCISSOR_TEST);
        gl.bindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer);
        gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, offscreenActive ? offscreenFramebuffer : 0);
        gl.blitFramebuffer(0, 0, frameWidth, frameHeight, 0, 0, frameWidth, frameHeight, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
        gl.bindFramebuffer(GL_FRAMEBUFFER, offscreenActive ? offscreenFramebuffer : 0);
    }
}

GLuint GlBackend::DrawFramebuffer() const {
    if (msaaFramebuffer) return msaaFramebuffer;
    return offscreenActive ? offscreenFramebuffer : 0;
}

void GlBackend::ReleaseMsaa() {
    if (msaaFramebuffer) gl.deleteFramebuffers(1, &msaaFramebuffer);
    if (msaaColor) gl.deleteRenderbuffers(1, &msaaColor);
    if (msaaDepth) gl.deleteRenderbuffers(1, &msaaDepth);
    msaaFramebuffer = msaaColor = msaaDepth = 0;
    msaaWidth = msaaHeight = msaaSamples = 0;
}

void GlBackend::PrepareMsaa(int width, int height) {
    int wanted = QualitySettings::antiAliasing > 1 && !msaaFailed ? QualitySettings::antiAliasing : 0;
    if (wanted > 0) {
        GLint maxSamples = 0;
        gl.getIntegerv(GL_MAX_SAMPLES, &maxSamples);
        wanted = std::min(wanted, static_cast<int>(maxSamples));
        if (wanted < 2) wanted = 0;
    }
    if (wanted == 0) {
        if (msaaFramebuffer) ReleaseMsaa();
        return;
    }
    if (msaaFramebuffer && msaaWidth == width && msaaHeight == height && msaaSamples == wanted) return;
    ReleaseMsaa();
    gl.genFramebuffers(1, &msaaFramebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer);
    gl.genRenderbuffers(1, &msaaColor);
    gl.bindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    gl.renderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_RGBA8, width, height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    gl.genRenderbuffers(1, &msaaDepth);
    gl.bindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    gl.renderbufferStorageMultisample(GL_RENDERBUFFER, wanted, GL_DEPTH24_STENCIL8, width, height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("OpenGL: {0}x anti-aliasing is not available here; drawing without it", wanted);
        gl.bindFramebuffer(GL_FRAMEBUFFER, offscreenActive ? offscreenFramebuffer : 0);
        ReleaseMsaa();
        msaaFailed = true;
        return;
    }
    msaaWidth = width;
    msaaHeight = height;
    msaaSamples = wanted;
    Log::Info("OpenGL: {0}x anti-aliasing at {1} x {2}", wanted, width, height);
}

bool GlBackend::PrepareShadowMap(int size) {
    if (shadowTexture && shadowSize == size) return true;
    if (shadowFramebuffer) gl.deleteFramebuffers(1, &shadowFramebuffer);
    if (shadowTexture) gl.deleteTextures(1, &shadowTexture);
    shadowFramebuffer = shadowTexture = 0;
    shadowSize = 0;
    gl.genTextures(1, &shadowTexture);
    gl.activeTexture(GL_TEXTURE0 + SHADOW_UNIT);
    gl.bindTexture(GL_TEXTURE_2D, shadowTexture);
    // 16 bits resolve the light's depth range far finer than the comparison bias, at half the memory of 24.
    gl.texImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT,
                  nullptr);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl.genFramebuffers(1, &shadowFramebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    gl.drawBuffer(GL_NONE);
    gl.readBuffer(GL_NONE);
    const bool complete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.bindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
    gl.activeTexture(GL_TEXTURE0);
    if (!complete) {
        gl.deleteFramebuffers(1, &shadowFramebuffer);
        shadowFramebuffer = 0;
        Log::Warning("OpenGL: the shadow map target is incomplete; no shadows");
        return false;
    }
    shadowSize = size;
    return true;
}

bool GlBackend::BeginShadowPass(const Matrix4x4& lightViewProjection, int size) {
    if (!ready || size <= 0 || !PrepareShadowMap(size) || !shadowFramebuffer) return false;
    gl.bindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    gl.disable(GL_SCISSOR_TEST);
    gl.viewport(0, 0, size, size);
    gl.disable(GL_BLEND);
    blend = -1;
    gl.depthMask(GL_TRUE);
    gl.clearDepth(1.0);
    gl.clear(GL_DEPTH_BUFFER_BIT);
    gl.enable(GL_DEPTH_TEST);
    gl.depthFunc(GL_LEQUAL);
    // Back faces only: the lit front faces then never shade themselves (no acne on surfaces facing the sun).
    gl.enable(GL_CULL_FACE);
    gl.frontFace(GL_CW);
    gl.cullFace(GL_FRONT);
    UseProgram(shadow);
    gl.uniformMatrix4fv(shadow.viewProj, 1, GL_FALSE, lightViewProjection.m);
    return true;
}

void GlBackend::DoDrawShadowCaster(const Mesh& mesh, const Matrix4x4& model, uint32_t firstIndex, uint32_t indexCount) {
    if (!ready || current != &shadow) return;
    Upload(mesh);
    if (indexCount == 0) indexCount = mesh.gpu.indexCount;
    if (firstIndex + indexCount > mesh.gpu.indexCount || indexCount == 0) return;
    gl.uniformMatrix4fv(shadow.model, 1, GL_FALSE, model.m);
    gl.bindVertexArray(mesh.gpu.vertexArray);
    gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                    reinterpret_cast<void*>(static_cast<uintptr_t>(firstIndex) * sizeof(uint32_t)));
}

void GlBackend::EndShadowPass() {
    if (!ready) return;
    gl.cullFace(GL_BACK);
    gl.bindVertexArray(0);
    gl.bindFramebuffer(GL_FRAMEBUFFER, DrawFramebuffer());
    gl.viewport(0, 0, frameWidth, frameHeight);
    current = nullptr;
    currentMaterial = nullptr;
}

void GlBackend::ReleaseOffscreen() {
    if (offscreenFramebuffer) gl.deleteFramebuffers(1, &offscreenFramebuffer);
    if (offscreenColor) gl.deleteTextures(1, &offscreenColor);
    if (offscreenDepth) gl.deleteRenderbuffers(1, &offscreenDepth);
    offscreenFramebuffer = offscreenColor = offscreenDepth = 0;
    offscreenWidth = offscreenHeight = 0;
}

bool GlBackend::BeginOffscreen(int width, int height) {
    if (!ready || width <= 0 || height <= 0) return false;
    GLint maxSize = 0;
    gl.getIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) {
        Log::Error("Offscreen target {0} x {1} exceeds the GL limit of {2}", width, height, maxSize);
        return false;
    }
    if (width != offscreenWidth || height != offscreenHeight || !offscreenFramebuffer) {
        ReleaseOffscreen();
        gl.genFramebuffers(1, &offscreenFramebuffer);
        gl.bindFramebuffer(GL_FRAMEBUFFER, offscreenFramebuffer);
        gl.genTextures(1, &offscreenColor);
        gl.activeTexture(GL_TEXTURE0);
        gl.bindTexture(GL_TEXTURE_2D, offscreenColor);
        gl.texImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.texParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, offscreenColor, 0);
        gl.genRenderbuffers(1, &offscreenDepth);
        gl.bindRenderbuffer(GL_RENDERBUFFER, offscreenDepth);
        gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, offscreenDepth);
        if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("Offscreen target {0} x {1} is incomplete", width, height);
            gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
            ReleaseOffscreen();
            return false;
        }
        offscreenWidth = width;
        offscreenHeight = height;
    }
    gl.bindFramebuffer(GL_FRAMEBUFFER, offscreenFramebuffer);
    offscreenActive = true;
    return true;
}

bool GlBackend::ReadOffscreen(std::vector<uint8_t>& rgba) {
    if (!offscreenActive) return false;
    const std::size_t row = static_cast<std::size_t>(offscreenWidth) * 4;
    scratch.resize(row * offscreenHeight);
    gl.finish();
    gl.readPixels(0, 0, offscreenWidth, offscreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
    rgba.resize(scratch.size());
    for (int y = 0; y < offscreenHeight; ++y)
        std::memcpy(&rgba[static_cast<std::size_t>(y) * row], &scratch[(offscreenHeight - 1 - y) * row], row);
    return gl.getError() == GL_NO_ERROR;
}

void GlBackend::EndOffscreen() {
    if (!ready) return;
    offscreenActive = false;
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
