#pragma once
// The headless backend: draws nothing, counts everything (RenderBackend::stats). Built with counting off it
// asks for no frames at all, so a headless run spends nothing on drawing.
#include "engine/render/RenderBackend.h"

namespace engine {

class NullBackend final : public RenderBackend {
public:
    explicit NullBackend(bool countFrames = true) : counting(countFrames) {}
    bool IsNull() const override { return true; }
    bool WantsFrames() const override { return counting; }
    bool BeginOffscreen(int, int) override { return false; }
    bool ReadOffscreen(std::vector<uint8_t>&) override { return false; }
    void EndOffscreen() override {}

protected:
    void DoBeginFrame(int, int) override {}
    void DoBeginCamera(const CameraState&) override {}
    void DoDrawMesh(const Mesh&, const Material&, const Matrix4x4&, uint32_t, uint32_t, bool) override {}
    void DoDrawUi(const UiDrawList&, int, int) override {}

private:
    bool counting;
};

}  // namespace engine
