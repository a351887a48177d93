#pragma once
// Shows one of the SDK's keyed texts on a text label, with an optional case change.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class TribbonLocalizationText : public engine::Component {
    SKYSTILT_OBJECT(TribbonLocalizationText)
public:
    enum class TextTransformation : std::int32_t { AsIs = 0, ToLower = 1, ToUpper = 2 };

    std::string key;
    TextTransformation textTransformation = TextTransformation::AsIs;
    /// The label to write; the one on the same object when not set.
    engine::Ref<engine::Text> textComponent;

    void Start() override;

    /// text with the case change applied to ASCII letters; other characters are kept as they are.
    static std::string Transform(const std::string& text, TextTransformation transformation);

    static void Reflect(engine::Reflector<TribbonLocalizationText>& r);
};
