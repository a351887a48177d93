/*
 * Fills a Text component with the localized text for its key, after an optional change of case.
 * This happens once, in Start, so the SDK's texts must be loaded by then, and a later language
 * change does not reach the label.
 */
#include "game/sdk/TribbonLocalizationText.h"

#include <cctype>

#include "engine/core/Log.h"
#include "game/sdk/TribbonLocalization.h"

SKYSTILT_REGISTER_TYPE(TribbonLocalizationText)

std::string TribbonLocalizationText::Transform(const std::string& text, TextTransformation transformation) {
    std::string out = text;
    for (char& c : out) {
        // std::tolower and std::toupper are undefined for negative values other than EOF, which a
        // plain char can hold.
        const auto u = static_cast<unsigned char>(c);
        // Bytes of multi-byte UTF-8 sequences must stay untouched.
        if (u >= 0x80) continue;
        if (transformation == TextTransformation::ToLower) c = static_cast<char>(std::tolower(u));
        if (transformation == TextTransformation::ToUpper) c = static_cast<char>(std::toupper(u));
    }
    return out;
}

void TribbonLocalizationText::Start() {
    // A reference that is already set wins over the lookup.
    if (!textComponent) textComponent = GetComponent<engine::Text>();
    engine::Text* label = textComponent.Get();
    if (label == nullptr) {
        engine::Log::Error("No Text component attached!!");
        return;
    }
    label->SetText(Transform(TribbonLocalization::GetLocalizedText(key), textTransformation));
}

void TribbonLocalizationText::Reflect(engine::Reflector<TribbonLocalizationText>& r) {
    r.Base<engine::Component>();
    r.Field("key", &TribbonLocalizationText::key);
    r.Field("textTransformation", &TribbonLocalizationText::textTransformation);
    r.Field("textComponent", &TribbonLocalizationText::textComponent);
}
