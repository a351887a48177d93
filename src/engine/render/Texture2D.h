#pragma once
// A 2D texture with its pixels kept in memory (row 0 at the bottom, as texture coordinates count).
// RGBA32 holds 4 bytes a pixel; Alpha8 one byte, sampled as white with that alpha (font atlases).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

class Texture2D : public Object {
    SKYSTILT_OBJECT(Texture2D)
public:
    enum class Format : int { RGBA32 = 4, Alpha8 = 1 };
    enum class FilterMode : int { Point = 0, Bilinear = 1 };
    enum class WrapMode : int { Repeat = 0, Clamp = 1 };

    Texture2D() = default;
    Texture2D(int width, int height, Format format = Format::RGBA32);
    ~Texture2D() override;

    int Width() const { return width; }
    int Height() const { return height; }
    Format GetFormat() const { return format; }
    int BytesPerPixel() const { return static_cast<int>(format); }

    /// Resizes and clears to transparent black.
    void Resize(int width, int height, Format format);
    std::vector<uint8_t>& Pixels() { return pixels; }
    const std::vector<uint8_t>& Pixels() const { return pixels; }
    void SetPixel(int x, int y, const Color& c);
    Color GetPixel(int x, int y) const;
    void Fill(const Color& c);
    /// Call after changing the pixels so the GPU copy refreshes.
    void Apply() { ++version; }
    uint64_t Version() const { return version; }

    FilterMode filterMode = FilterMode::Bilinear;
    WrapMode wrapMode = WrapMode::Repeat;
    bool mipmaps = true;

    /// Decodes a PNG (or any format stb_image reads); logs and returns nullptr on failure.
    static std::unique_ptr<Texture2D> Load(const std::filesystem::path& path);
    static std::unique_ptr<Texture2D> Decode(const uint8_t* data, std::size_t size, const std::string& what);
    /// A shared 1 x 1 opaque white texture.
    static Texture2D* White();

    static void Reflect(Reflector<Texture2D>& r);

    /// GL name of the uploaded copy, owned by the GL backend.
    struct GpuCopy {
        uint32_t texture = 0;
        uint64_t version = 0;
        uint32_t context = 0;  // the GL backend the name belongs to
    };
    mutable GpuCopy gpu;

private:
    int width = 0;
    int height = 0;
    Format format = Format::RGBA32;
    std::vector<uint8_t> pixels;
    uint64_t version = 1;
};

}  // namespace engine
