#pragma once
// World-space text (labels over objects). Lies in the object's local XY plane, readable from a camera
// looking down +Z, anchored at the object's origin. A line of fontSize 10 with characterSize 1 is
// about one world unit tall. Drawn unlit in the transparent queue.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/TextLayout.h"

namespace engine {

class TextMesh : public Component {
    SKYSTILT_OBJECT(TextMesh)
public:
    TextMesh();
    ~TextMesh() override;

    std::string text;
    int fontSize = 10;
    float characterSize = 1.0f;
    TextLayout::Alignment anchor = TextLayout::Alignment::MiddleCenter;
    Color color = Color::White();
    float lineSpacing = 1.0f;
    bool richText = true;
    /// Null: the default UI font.
    Ref<Font> font;

    /// The glyph mesh for the current values (rebuilt when they changed); nullptr without a font.
    Mesh* GetTextMesh();
    Material* GetTextMaterial();

    static const std::vector<TextMesh*>& All();
    static void Reflect(Reflector<TextMesh>& r);

private:
    std::unique_ptr<Mesh> mesh;
    std::unique_ptr<Material> material;
    TextLayout layout;
    std::string builtText;
    int builtSize = -1;
    float builtCharacterSize = 0;
    TextLayout::Alignment builtAnchor = TextLayout::Alignment::UpperLeft;
    Color builtColor;
    float builtSpacing = 0;
    const Font* builtFont = nullptr;
};

}  // namespace engine
