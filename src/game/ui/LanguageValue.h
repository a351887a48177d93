#pragma once
// One translation of a localized text: the lower-case language name and the text.
#include <string>

namespace Localization {

struct LanguageValue {
    std::string language;
    std::string value;

    LanguageValue() = default;
    LanguageValue(std::string languageName, std::string text)
        : language(std::move(languageName)), value(std::move(text)) {}
};

}  // namespace Localization
