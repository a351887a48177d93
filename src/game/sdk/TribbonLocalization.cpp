/*
 * Chooses the SDK's language and serves its keyed texts from a static store. Setup turns the
 * device's language index into the enum, falls back to English where needed, and adds the
 * document's entries; GetLocalizedText then looks up a key, fills the placeholders and unescapes
 * line breaks and tabs. Until Setup has added entries, lookups return the not-found text. Each
 * Setup chooses the language afresh, which discards an earlier OverrideLanguage.
 */
#include "game/sdk/TribbonLocalization.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/NativeBridge.h"

namespace {

// Indexed by the enum's numeric value, so the order must follow TribbonLanguages: 18 is
// "Hungarian", 42 "Unknown" and 43 "Hindi".
constexpr std::array<const char*, 44> LANGUAGE_NAMES = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown",    "Hindi"};

// The search resumes behind the inserted text, so a replacement that contains the pattern cannot
// loop: "{1}" replaced by "a{1}" is changed once. The pattern must not be empty, as it would match
// at every step.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

void TribbonLocalization::Setup(const std::vector<LocalizationData>& localizationDatas) {
    const int systemLanguage = engine::DeviceInfo::SystemLanguageIndex();
    currentLanguage = static_cast<TribbonLanguages>(systemLanguage);
    if (currentLanguage == TribbonLanguages::Unknown) {
        // Only an unknown device language asks the native locale. A failed lookup returns an empty
        // string and so ends in English.
        currentLanguage = GetNativeSystemLanguage() == "hi" ? TribbonLanguages::Hindi : TribbonLanguages::English;
    }
    // A known language without texts, such as Polish, also ends in English.
    if (std::find(supportedLanguages.begin(), supportedLanguages.end(), currentLanguage) == supportedLanguages.end()) {
        engine::Log::Warning("Lanugage: " + LanguageName(currentLanguage) + " is not supported! Changing to English!");
        currentLanguage = TribbonLanguages::English;
    }
    for (const LocalizationData& entry : localizationDatas) {
        localizationTexts.erase(entry.code);
        // A repeated code replaces the whole entry, so no translation of the earlier one survives.
        // The single zh text is stored under all three Chinese values, so whichever is current
        // finds it.
        localizationTexts[entry.code] = {
            {TribbonLanguages::Arabic, entry.ar},
            {TribbonLanguages::German, entry.de},
            {TribbonLanguages::English, entry.en},
            {TribbonLanguages::French, entry.fr},
            {TribbonLanguages::Italian, entry.it},
            {TribbonLanguages::Japanese, entry.jp},
            {TribbonLanguages::Korean, entry.ko},
            {TribbonLanguages::Portuguese, entry.pt},
            {TribbonLanguages::Russian, entry.ru},
            {TribbonLanguages::Spanish, entry.sp},
            {TribbonLanguages::Turkish, entry.tr},
            {TribbonLanguages::Chinese, entry.zh},
            {TribbonLanguages::ChineseTraditional, entry.zh},
            {TribbonLanguages::ChineseSimplified, entry.zh},
            {TribbonLanguages::Hindi, entry.hi},
        };
    }
}

std::string TribbonLocalization::GetLocalizedText(const std::string& key, const std::optional<std::string>& val1,
                                                  const std::optional<std::string>& val2,
                                                  const std::optional<std::string>& val3,
                                                  const std::optional<std::string>& val4,
                                                  const std::optional<std::string>& val5) {
    auto entry = localizationTexts.find(key);
    if (entry == localizationTexts.end()) return "NOT FOUND[" + key + "]";
    // A translation left empty in the document counts as missing.
    auto text = entry->second.find(currentLanguage);
    // When the English text is empty too, the result is an empty string, not the not-found text.
    if (text == entry->second.end() || text->second.empty()) text = entry->second.find(TribbonLanguages::English);
    std::string result = text != entry->second.end() ? text->second : std::string();
    const std::optional<std::string>* values[] = {&val1, &val2, &val3, &val4, &val5};
    // A value that is not given leaves its placeholder visible, while a given empty one removes
    // it. Values go in by rising number, so with val1 "{2}" and val2 "x" the text "{1}" ends as
    // "x".
    for (int i = 0; i < 5; ++i) {
        if (values[i]->has_value())
            ReplaceAll(result, std::string("{").append(std::to_string(i + 1)).append("}"), **values[i]);
    }
    // Done after the placeholders, so escape sequences inside the values are converted as well.
    ReplaceAll(result, "\\n", "\n");
    ReplaceAll(result, "\\t", "\t");
    return result;
}

void TribbonLocalization::OverrideLanguage(TribbonLanguages language) { currentLanguage = language; }

std::string TribbonLocalization::GetNativeSystemLanguage() {
    try {
        return engine::NativeBridge::DefaultLocaleLanguage();
    } catch (const std::exception& e) {
        engine::Log::Error("Reading the native locale failed: {0}", e.what());
        return {};
    }
}

std::string TribbonLocalization::LanguageName(TribbonLanguages language) {
    const auto index = static_cast<std::size_t>(language);
    // A negative value becomes a huge index in the unsigned cast, so it too takes the numeric
    // branch; 50 gives "50".
    return index < LANGUAGE_NAMES.size() ? LANGUAGE_NAMES[index] : std::to_string(static_cast<int>(language));
}

void TribbonLocalization::Reset() {
    currentLanguage = TribbonLanguages::English;
    localizationTexts.clear();
}
