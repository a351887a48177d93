#pragma once
// One entry of the localization table: a lookup key and its translations.
#include <string>
#include <vector>

#include "game/ui/LanguageValue.h"

namespace Localization {

class LocalizationItem {
public:
    std::string id;
    std::string key;
    std::vector<LanguageValue> translations;

    LocalizationItem() = default;
    LocalizationItem(std::string itemId, std::string itemKey) : id(std::move(itemId)), key(std::move(itemKey)) {}
    LocalizationItem(std::string itemId, std::string itemKey, std::vector<LanguageValue> itemTranslations)
        : id(std::move(itemId)), key(std::move(itemKey)), translations(std::move(itemTranslations)) {}

    /// The first translation whose language matches ignoring case; "Localized text not found" without one.
    const std::string& operator[](const std::string& language) const;
    /// The translation of a language, or nullptr.
    const LanguageValue* Find(const std::string& language) const;
};

}  // namespace Localization
