#pragma once
// Draws the root canvases over the cameras: canvases by sortingOrder (then creation order), elements in
// hierarchy order. Registered with the render module when the program starts.
#include <vector>

#include "engine/render/OverlayRenderer.h"

namespace engine {

class Canvas;

class UiRenderer final : public OverlayRenderer {
public:
    void BuildOverlay(UiDrawList& list, int width, int height) override;

    /// Root canvases that draw, in drawing order.
    static void SortedRootCanvases(std::vector<Canvas*>& out);

private:
    std::vector<Canvas*> canvases;
};

}  // namespace engine
