/*
 * Looks up one entry's text by language with a linear scan, where the first match wins.
 */
#include "game/ui/LocalizationItem.h"

#include "game/ui/LocalizationList.h"

namespace Localization {

const LanguageValue* LocalizationItem::Find(const std::string& language) const {
    for (const LanguageValue& translation : translations)
        if (LocalizationList::EqualsIgnoreCase(translation.language, language)) return &translation;
    return nullptr;
}

const std::string& LocalizationItem::operator[](const std::string& language) const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string missing = LocalizationList::MISSING_TEXT_STRING;
    const LanguageValue* translation = Find(language);
    return translation ? translation->value : missing;
}

}  // namespace Localization
