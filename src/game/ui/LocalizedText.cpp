/*
 * Keeps a text label in step with the active language. OnEnable subscribes to languageChanged and
 * OnDisable unsubscribes; Start, re-enabling and a language change all lead to UpdateText, which
 * asks the manager for the key's text, changes its case in Transform and hands it to the
 * engine::Text. The variables of the last call stay in lastVars with hasVars set, so a language
 * change can fill the new text with the same values.
 */
#include "game/ui/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ui/LocalizationManager.h"

namespace Localization {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Maps one code point to one code point, so the number of characters stays the same. It covers
// letters in ASCII, Latin-1 and Latin Extended-A; other scripts pass through unchanged.
char32_t ChangeCase(char32_t c, bool upper) {
    if (c < 0x80) {
        if (upper && c >= 'a' && c <= 'z') return c - 32;
        if (!upper && c >= 'A' && c <= 'Z') return c + 32;
        return c;
    }
    // In this block the two cases lie 32 apart. 0xD7 and 0xF7 are the multiplication and division
    // signs, and 0xDF has no capital 32 below it; 0xFF is handled apart because its capital is
    // 0x178.
    if (c >= 0xC0 && c <= 0xFE && c != 0xD7 && c != 0xF7 && c != 0xDF) {
        if (upper && c >= 0xE0) return c - 32;
        if (!upper && c < 0xE0) return c + 32;
        return c;
    }
    if (upper && c == 0xFF) return 0x178;
    if (!upper && c == 0x178) return 0xFF;
    // Latin Extended-A pairs: upper case at even code points from 0x100 to 0x137, odd ones from 0x139 to 0x148
    // and even ones again from 0x14A to 0x177.
    const bool evenUpper = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
    // 0x179 to 0x17E pair up like the odd group: 0x17E is even, hence lower case, and its capital
    // is 0x17D.
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (evenUpper || oddUpper) {
        const bool isUpper = evenUpper ? (c % 2 == 0) : (c % 2 == 1);
        if (upper && !isUpper) return c - 1;
        if (!upper && isUpper) return c + 1;
    }
    return c;
}

}  // namespace

void LocalizedText::Start() {
    // From here on OnEnable refreshes the label itself; before that, it leaves the first text to
    // Start.
    started = true;
    if (LocalizationManager::Instance && LocalizationManager::Instance->enableLocalization && updateSelf)
        UpdateText(nullptr);
}

void LocalizedText::OnEnable() {
    engine::Ref<LocalizedText> self(this);
    listenerId = LocalizationManager::languageChanged.AddListener([self] {
        if (LocalizedText* label = self.Get(); label != nullptr && (label->updateSelf || label->hasVars))
            label->UpdateText(label->hasVars ? &label->lastVars : nullptr);
    });
    // A label that was hidden while the language changed catches up when shown again.
    if (started && updateSelf && !hasVars) UpdateText(nullptr);
}

void LocalizedText::OnDisable() {
    if (listenerId != 0) LocalizationManager::languageChanged.RemoveListener(listenerId);
    // 0 stands for no subscription, so a second call removes nothing.
    listenerId = 0;
}

engine::Text* LocalizedText::TextComponent() {
    if (!textComponent) textComponent = GetComponent<engine::Text>();
    return textComponent.Get();
}

void LocalizedText::UpdateText(const std::vector<std::string>* vars) {
    LocalizationManager* manager = LocalizationManager::Instance.Get();
    if (manager == nullptr || !manager->enableLocalization) return;
    // Passing null also forgets that variables were in use, so a later language change no longer
    // fills them in.
    hasVars = vars != nullptr;
    // The language listener passes lastVars itself, which needs no copy.
    if (vars != nullptr && vars != &lastVars) lastVars = *vars;
    const std::string value = vars ? manager->GetLocalizedValue(key, *vars) : manager->GetLocalizedValue(key);
    if (engine::Text* label = TextComponent()) label->SetText(Transform(value, textTransformation));
}

void LocalizedText::UpdateText(const std::string& var) {
    const std::vector<std::string> vars{var};
    UpdateText(&vars);
}

std::string LocalizedText::Transform(std::string_view text, TextTransformation transformation) {
    if (transformation == TextTransformation::AsIs) return std::string(text);
    const bool upper = transformation == TextTransformation::ToUpper;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells the sequence length. A stray continuation byte counts as 1 and is
        // copied unchanged below, as are the bytes of a sequence cut off by the end of the text.
        const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (length == 1 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(lead < 0x80 ? static_cast<char>(ChangeCase(lead, upper)) : text[i]);
            ++i;
            continue;
        }
        // Strips the length bits: for 0xC3 0xA9 the mask is 0x1F, leaving 3, and the next byte
        // adds 0x29, which makes 0xE9.
        char32_t c = lead & (0xFF >> (length + 1));
        for (int k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        AppendUtf8(out, ChangeCase(c, upper));
        i += static_cast<std::size_t>(length);
    }
    return out;
}

void LocalizedText::Reflect(engine::Reflector<LocalizedText>& r) {
    r.Base<engine::Component>();
    r.Field("key", &LocalizedText::key);
    r.Field("updateSelf", &LocalizedText::updateSelf);
    r.Field("textTransformation", &LocalizedText::textTransformation);
    r.Field("textComponent", &LocalizedText::textComponent);
}

SKYSTILT_REGISTER_TYPE(LocalizedText)

}  // namespace Localization
