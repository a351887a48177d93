/*
 * Finds localization entries by key without regard to case, through an index from lower-cased key
 * to position in the list.
 */
#include "game/ui/LocalizationList.h"

#include <algorithm>
#include <cctype>

namespace Localization {

LocalizationList::LocalizationList(std::vector<LocalizationItem> items) : localizations(std::move(items)) {
    // try_emplace keeps the first entry of a repeated key: with "Play" at 0 and "PLAY" at 4, both
    // spellings find entry 0.
    for (std::size_t i = 0; i < localizations.size(); ++i) index.try_emplace(ToLower(localizations[i].key), i);
}

const LocalizationItem* LocalizationList::Find(std::string_view key) const {
    auto it = index.find(ToLower(key));
    return it == index.end() ? nullptr : &localizations[it->second];
}

const std::string& LocalizationList::operator[](std::pair<std::string_view, std::string_view> keyAndLanguage) const {
    // An unknown key and a known key without the language both give this text.
    static const std::string missing = MISSING_TEXT_STRING;
    const LocalizationItem* item = Find(keyAndLanguage.first);
    return item ? (*item)[std::string(keyAndLanguage.second)] : missing;
}

bool LocalizationList::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string LocalizationList::ToLower(std::string_view text) {
    std::string lower(text);
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace Localization
