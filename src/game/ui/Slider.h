#pragma once
// A draggable slider: the handle and the filled part follow `value` (0..1) along the track, and the value
// label shows the value mapped onto [valueMin, valueMax] with a fixed number of decimals between a prefix
// and a suffix. Subclasses react to drags in OnValueUpdate.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/PointerHandler.h"

namespace engine {
class Canvas;
class RectTransform;
class Text;
}  // namespace engine

namespace Kelvaro::UI {

class Slider : public engine::Component, public engine::PointerHandler {
    SKYSTILT_OBJECT(Slider)
public:
    enum class Direction : int { Horizontal = 0, Vertical = 1 };

    bool interactive = true;
    Direction direction = Direction::Horizontal;
    engine::Ref<engine::RectTransform> sliderRect;
    engine::Ref<engine::RectTransform> fillRect;
    engine::Ref<engine::RectTransform> handle;
    float valueMin = 0.0f;
    float valueMax = 1.0f;
    float value = 0.5f;
    engine::Ref<engine::Text> valueText;
    int digitsAfterComa = 2;
    std::string valueTextPrefix;
    std::string valueTextSuffix;
    bool grabbed = false;
    engine::Ref<engine::Canvas> rootCanvas;

    void Awake() override;
    void LateUpdate() override;
    void OnPointerDown(const engine::PointerEvent& e) override;

    /// Called when a drag changed `value`.
    virtual void OnValueUpdate() {}
    virtual void Grab() { grabbed = true; }
    virtual void Release() { grabbed = false; }

    /// Places the handle and the fill and writes the label.
    void Refresh();
    float GetRangeValue() const;
    /// value = (v - valueMin) / (valueMax - valueMin) clamped to [0, 1] (0 for an empty range), then Refresh.
    void SetRangeValue(float v);
    /// prefix + the range value with digitsAfterComa decimals + suffix.
    std::string FormatValue() const;
    /// Sets `value` from a pointer at `screen` (pixels) as a drag does; returns whether it changed.
    bool DragTo(engine::Vector2 screen);

    static void Reflect(engine::Reflector<Slider>& r);
};

}  // namespace Kelvaro::UI
