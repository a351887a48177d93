#pragma once
// The whole localization table. Keys and language names match ignoring case.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/ui/LocalizationItem.h"

namespace Localization {

class LocalizationList {
public:
    static constexpr const char* MISSING_TEXT_STRING = "Localized text not found";

    LocalizationList() = default;
    explicit LocalizationList(std::vector<LocalizationItem> items);

    /// The text of the first item with that key in that language; "Localized text not found" when either
    /// is missing.
    const std::string& operator[](std::pair<std::string_view, std::string_view> keyAndLanguage) const;
    /// The first item with that key, or nullptr.
    const LocalizationItem* Find(std::string_view key) const;
    const std::vector<LocalizationItem>& Items() const { return localizations; }
    bool Empty() const { return localizations.empty(); }

    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    static std::string ToLower(std::string_view text);

private:
    std::vector<LocalizationItem> localizations;
    /// Lower-case key to the index of its first item.
    std::unordered_map<std::string, std::size_t> index;
};

}  // namespace Localization
