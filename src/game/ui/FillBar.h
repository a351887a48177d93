#pragma once
// A progress bar: either the fill amount of its image or the upper-right offset of the fill's rectangle
// follows `value` (0..1), with margins at the empty and full ends.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Kelvaro::UI {

class FillBar : public engine::Component {
    SKYSTILT_OBJECT(FillBar)
public:
    enum class Type : int { Fill = 0, RectOffset = 1 };
    enum class Direction : int { Horizontal = 0, Vertical = 1 };

    float value = 0.0f;
    Type fillType = Type::Fill;
    Direction direction = Direction::Horizontal;
    float startOffset = 0.0f;
    float endOffset = 0.0f;
    engine::Ref<engine::RectTransform> holderRect;
    engine::Ref<engine::Image> fillImage;

    /// Stores and shows a changed value.
    void SetValue(float v);
    void Refresh();

    static void Reflect(engine::Reflector<FillBar>& r);
};

}  // namespace Kelvaro::UI
