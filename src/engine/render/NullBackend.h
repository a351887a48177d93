#pragma once
// The headless backend: draws nothing, counts everything (RenderBackend::stats).
#include "engine/render/RenderBackend.h"

namespace engine {

class NullBackend final : public RenderBackend {
public:
    bool IsNull() const override { return true; }
    bool BeginOffscreen(int, int) override { return false; }
    bool ReadOffscreen(std::vector<uint8_t>&) override { return false; }
    void EndOffscreen() override {}

protected:
    void DoBeginFrame(int, int) override {}
    void DoBeginCamera(const CameraState&) override {}
    void DoDrawMesh(const Mesh&, const Material&, const Matrix4x4&, uint32_t, uint32_t, bool) override {}
    void DoDrawUi(const UiDrawList&, int, int) override {}
};

}  // namespace engine
