#pragma once
// The SDK's own keyed texts, filled from the server's configuration document, in the device's language.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/sdk/LocalizationData.h"
#include "game/sdk/TribbonLanguages.h"

class TribbonLocalization {
public:
    static inline TribbonLanguages currentLanguage = TribbonLanguages::English;
    /// Text key -> language -> text.
    static inline std::map<std::string, std::map<TribbonLanguages, std::string>> localizationTexts;
    static inline const std::vector<TribbonLanguages> supportedLanguages = {TribbonLanguages::Arabic,
                                                                            TribbonLanguages::German,
                                                                            TribbonLanguages::English,
                                                                            TribbonLanguages::French,
                                                                            TribbonLanguages::Italian,
                                                                            TribbonLanguages::Japanese,
                                                                            TribbonLanguages::Korean,
                                                                            TribbonLanguages::Portuguese,
                                                                            TribbonLanguages::Russian,
                                                                            TribbonLanguages::Spanish,
                                                                            TribbonLanguages::Turkish,
                                                                            TribbonLanguages::Chinese,
                                                                            TribbonLanguages::ChineseTraditional,
                                                                            TribbonLanguages::ChineseSimplified,
                                                                            TribbonLanguages::Hindi};

    /// Chooses the language from the device and adds the entries (a later entry replaces one with the same code).
    static void Setup(const std::vector<LocalizationData>& localizationDatas);
    /// The text for key in the current language (English when it has none) with "{1}".."{5}" replaced by the
    /// values given and the sequences backslash-n / backslash-t turned into a line break / tab;
    /// "NOT FOUND[" + key + "]" for an unknown key.
    static std::string GetLocalizedText(const std::string& key, const std::optional<std::string>& val1 = std::nullopt,
                                        const std::optional<std::string>& val2 = std::nullopt,
                                        const std::optional<std::string>& val3 = std::nullopt,
                                        const std::optional<std::string>& val4 = std::nullopt,
                                        const std::optional<std::string>& val5 = std::nullopt);
    static void OverrideLanguage(TribbonLanguages language);
    /// The native default locale's language code ("en"); "" when it cannot be read (logged).
    static std::string GetNativeSystemLanguage();
    /// The enum's name ("English"; "Hungarian" for the shared value 18).
    static std::string LanguageName(TribbonLanguages language);

    /// Empties the store and returns to English.
    static void Reset();
};
