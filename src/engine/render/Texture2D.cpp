/*
 * Holds pixels in memory and fills them by drawing calls or from decoded image data. Load reads a
 * file and passes its bytes to Decode, which creates the texture and copies the rows in. A version
 * counter marks changed contents: Resize and Fill raise it themselves, while single-pixel writes
 * leave that to the caller's Apply.
 */
#include "engine/render/Texture2D.h"

#include <stb_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/FileIo.h"
#include "engine/render/GpuGarbage.h"

namespace engine {
namespace {
// Rounds to nearest rather than truncating: 0.5 becomes 127.5 and is stored as 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
}  // namespace

Texture2D::Texture2D(int w, int h, Format f) { Resize(w, h, f); }

// The GL name goes to GpuGarbage together with the context it belongs to, as a name means nothing
// in another context.
Texture2D::~Texture2D() { GpuGarbage::Texture(gpu.context, gpu.texture); }

void Texture2D::Resize(int w, int h, Format f) {
    width = std::max(0, w);
    height = std::max(0, h);
    format = f;
    // BytesPerPixel() reads the format, so the new format must be stored before this line.
    // Widening to size_t first keeps the product from overflowing int.
    pixels.assign(static_cast<std::size_t>(width) * height * BytesPerPixel(), 0);
    ++version;
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    // Writes outside the texture are dropped, whereas GetPixel clamps to the nearest edge pixel.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * BytesPerPixel()];
    if (format == Format::Alpha8) {
        p[0] = ToByte(c.a);
        return;
    }
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    if (width == 0 || height == 0) return Color::Clear();
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * BytesPerPixel()];
    // Alpha8 stores only coverage, so the colour reads back as white.
    if (format == Format::Alpha8) return {1, 1, 1, p[0] / 255.0f};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture2D::Fill(const Color& c) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) SetPixel(x, y, c);
    ++version;
}

std::unique_ptr<Texture2D> Texture2D::Decode(const uint8_t* data, std::size_t size, const std::string& what) {
    int w = 0, h = 0, n = 0;
    // stb_image takes the length as an int, so a larger size must be refused before the cast
    // below.
    if (!data || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) {
        Log::Error("Texture {0}: no image data", what);
        return nullptr;
    }
    // The final 4 forces four channels whatever the source has, matching RGBA32; the source's own
    // count in n goes unused.
    stbi_uc* decoded = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
    if (!decoded) {
        Log::Error("Texture {0}: cannot decode image ({1})", what, stbi_failure_reason());
        return nullptr;
    }
    auto tex = std::make_unique<Texture2D>(w, h, Format::RGBA32);
    // stb gives the top row first; textures keep the bottom row first.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // With h = 3, decoded row 0 lands in row 2 and row 2 in row 0.
    for (int y = 0; y < h; ++y) std::memcpy(&tex->pixels[(h - 1 - y) * row], decoded + y * row, row);
    stbi_image_free(decoded);
    tex->SetName(what);
    return tex;
}

std::unique_ptr<Texture2D> Texture2D::Load(const std::filesystem::path& path) {
    std::string problem;
    const std::optional<std::string> bytes = FileIo::ReadBytes(path, FileIo::DEFAULT_MAX_BYTES, problem);
    if (!bytes) {
        Log::Error("Texture {0}: {1}", path.string(), problem.empty() ? "cannot open the file" : problem);
        return nullptr;
    }
    auto tex = Decode(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), path.string());
    // Decode used the full path so its errors can name the file; on success the name shrinks to
    // the stem, such as "coin" for "ui/coin.png".
    if (tex) tex->SetName(path.stem().string());
    return tex;
}

Texture2D* Texture2D::White() {
    // Never freed: shared by every untextured draw until the process ends.
    static Texture2D* white = [] {
        auto* t = new Texture2D(1, 1, Format::RGBA32);
        t->Fill(Color::White());
        t->SetName("White");
        return t;
    }();
    return white;
}

void Texture2D::Reflect(Reflector<Texture2D>& r) {
    r.Field("filterMode", &Texture2D::filterMode);
    r.Field("wrapMode", &Texture2D::wrapMode);
    r.Field("mipmaps", &Texture2D::mipmaps);
}

SKYSTILT_REGISTER_TYPE(Texture2D)

}  // namespace engine
