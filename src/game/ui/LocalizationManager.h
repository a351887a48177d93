#pragma once
// The game's UI texts by key and language, from the table asset "Localization/Localization". The language is
// the command line's forced one, else the player's choice in the settings, else the system language, else
// English. Texts may hold {0}-style placeholders and plural blocks such as "[0;1=gem;gems]". Lookups never
// fail: a missing key shows the key, a missing translation shows the English text, and each such problem is
// logged once.
#include <fmt/format.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ui/LocalizationList.h"

namespace Localization {

class LocalizationManager : public engine::Component {
    SKYSTILT_OBJECT(LocalizationManager)
public:
    static constexpr const char* MISSING_TEXT_STRING = LocalizationList::MISSING_TEXT_STRING;
    static constexpr const char* DISABLED_TEXT_STRING = "Localization disabled";
    static constexpr const char* TABLE_ASSET = "Localization/Localization";
    static constexpr const char* DEFAULT_LANGUAGE = "english";
    static constexpr const char* CHINESE_LANGUAGE = "chinese";

    static inline engine::Ref<LocalizationManager> Instance;
    /// Set from the command line ("german" or "de"); wins over the settings and the system language.
    static inline std::string forcedLanguage;
    /// Raised after the language changed; localized labels refresh themselves.
    static inline engine::CallbackList languageChanged;

    bool enableLocalization = true;
    std::string currentLanguage = DEFAULT_LANGUAGE;
    LocalizationList localizedData;
    bool debugLanguageOn = true;
    std::string debugLanguage;

    void Awake() override;
    void OnDestroy() override;

    /// Loads the table asset; without it every lookup shows its key.
    void LoadTable();
    /// Reads a table document, keeping every well-formed entry (each problem is logged once), then picks the
    /// language.
    void LoadTableText(std::string_view json);

    /// The key's text in the active language, placeholders filled with `vars`.
    std::string GetLocalizedValue(const std::string& key);
    std::string GetLocalizedValue(const std::string& key, const std::vector<std::string>& vars);
    /// Treats `text` as the text itself (no lookup) and fills it the same way.
    static std::string ParseString(const std::string& text, const std::vector<std::string>* vars);
    /// Resolves one plural block "[index;rules;default]"; "" (logged) when it is malformed.
    static std::string ParsePluralization(const std::string& suffix, const std::vector<std::string>& vars);

    /// Lookup from any code: the active manager's text, or the key when there is no manager.
    static std::string Get(const std::string& key);
    static std::string Get(const std::string& key, const std::vector<std::string>& vars);
    /// As Get, but shows `fallback` (filled with `vars`) when there is no manager or localization is off.
    static std::string GetOr(const std::string& key, const std::string& fallback,
                             const std::vector<std::string>& vars = {});
    /// Get with the arguments formatted as text: Format("level_label", 3).
    template <class... Args>
    static std::string Format(const std::string& key, const Args&... args) {
        return Get(key, std::vector<std::string>{fmt::format("{}", args)...});
    }

    /// The languages of the table, in the order of its first entry.
    const std::vector<std::string>& Languages() const { return languages; }
    /// Switches to a language of the table ("german" or "de"); false (logged) when the table lacks it.
    bool SetLanguage(const std::string& language);
    /// The language the active manager uses ("english" without one).
    static std::string ActiveLanguage();

    /// Table language name ("german") for a language name or code ("German", "de", "de_DE"); "" if unknown.
    static std::string NormalizeLanguage(std::string_view nameOrCode);
    /// The first of forced, chosen and system language that `available` holds, else English. A Chinese
    /// system language (any variant) picks "chinese".
    static std::string ChooseLanguage(const std::vector<std::string>& available, std::string_view forced,
                                      std::string_view chosen, std::string_view system);
    /// Composite formatting that never throws: "{n}" takes vars[n] ("" when missing), "{{" and "}}" are
    /// braces, and a stray brace is dropped. `problem` gets the first fault found.
    static std::string FormatText(std::string_view text, const std::vector<std::string>& vars,
                                  std::string* problem = nullptr);
    /// Logs a message only the first time it is seen.
    static void LogOnce(std::string_view message);
    static void ForgetLoggedMessages();

    static void Reflect(engine::Reflector<LocalizationManager>& r);

private:
    const std::string& ActiveLanguageName() const;
    /// The key's translation in the active language, else its English one; nullptr (logged once) for neither.
    const LanguageValue* Translation(const std::string& key) const;
    /// Looks up, fills the placeholders and, with `plurals`, resolves the plural blocks.
    std::string Lookup(const std::string& key, const std::vector<std::string>& vars, bool plurals);
    void PickLanguage();

    std::vector<std::string> languages;
    static inline std::set<std::string, std::less<>> loggedMessages;
};

}  // namespace Localization
