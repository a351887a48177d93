#include "engine/ui/UiRenderer.h"

#include <algorithm>

#include "engine/render/RenderModule.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalker.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MeshModifier.h"

namespace engine {
namespace {
UiRenderer& Instance() {
    static auto* renderer = new UiRenderer();  // registered for the whole process
    return *renderer;
}
const bool REGISTERED = (RenderModule::AddOverlay(&Instance()), true);
}  // namespace

void UiRenderer::SortedRootCanvases(std::vector<Canvas*>& out) {
    out.clear();
    for (Canvas* c : Canvas::All())
        if (c->IsAlive() && c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

void UiRenderer::BuildOverlay(UiDrawList& list, int, int) {
    (void)REGISTERED;
    SortedRootCanvases(canvases);
    for (Canvas* canvas : canvases) {
        CanvasWalker::Walk(*canvas, [&list](const CanvasWalker::Node& n) {
            for (const auto& c : n.object->Components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (!g || !g->IsAlive() || !g->IsEnabled()) continue;
                Graphic::DrawContext ctx{n.toScreen, n.local, n.alpha};
                const auto firstVertex = static_cast<uint32_t>(list.vertices.size());
                const auto firstIndex = static_cast<uint32_t>(list.indices.size());
                if (!g->Populate(list, ctx)) continue;
                ++list.elementCount;
                for (const auto& m : n.object->Components()) {
                    auto* modifier = dynamic_cast<MeshModifier*>(m.get());
                    if (modifier && m->IsAlive() && m->IsEnabled())
                        modifier->ModifyMesh(list, ctx, firstVertex, firstIndex);
                }
            }
        });
    }
}

}  // namespace engine
