#pragma once
// Draws a bar under a span of a text label's characters (the console's caret). The label is read as plain,
// left-aligned text on one line.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Kelvaro::UI {

class UnderLine : public engine::Component {
    SKYSTILT_OBJECT(UnderLine)
public:
    bool autoUpdate = true;
    /// Character indices of the underlined span: from the start of `underlineStart` to the start of
    /// `underlineEnd`.
    int underlineStart = 0;
    int underlineEnd = 0;
    bool autoSize = true;
    /// With autoSize, factors on width and height; without, the line's size.
    engine::Vector2 size{1.0f, 1.0f};
    engine::Vector2 offset;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::RectTransform> textRectTransform;
    engine::Ref<engine::GameObject> lineObject;
    engine::Ref<engine::Image> lineImage;
    engine::Ref<engine::RectTransform> lineRectTransform;

    void Awake() override;
    void LateUpdate() override;
    void Refresh();

    static void Reflect(engine::Reflector<UnderLine>& r);
};

}  // namespace Kelvaro::UI
