#pragma once
// Something drawn over every camera in screen space (the UI canvases). The render module asks each
// registered overlay, in order, for its geometry once per frame.
namespace engine {

class UiDrawList;

class OverlayRenderer {
public:
    virtual ~OverlayRenderer() = default;
    /// Appends this frame's geometry for a `width` x `height` pixel target.
    virtual void BuildOverlay(UiDrawList& list, int width, int height) = 0;
};

}  // namespace engine
