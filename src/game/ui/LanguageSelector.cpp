/*
 * Steps through the localization manager's languages in their listed order and writes the choice
 * to the settings only once the manager has accepted it.
 */
#include "game/ui/LanguageSelector.h"

#include <algorithm>

#include "game/flow/Save.h"
#include "game/ui/GameUI.h"
#include "game/ui/LocalizationManager.h"

void LanguageSelector::NextLanguage() {
    if (GameUI* ui = GameUI::instance.Get()) ui->ClickFeedback();
    Localization::LocalizationManager* manager = Localization::LocalizationManager::Instance.Get();
    if (manager == nullptr || manager->Languages().empty()) return;
    const std::vector<std::string>& languages = manager->Languages();
    const auto current = std::find(languages.begin(), languages.end(), manager->currentLanguage);
    // The last language wraps to the first: with 3 languages, index 2 gives (2 + 1) % 3 = 0. A
    // current language not in the list also leads to index 0.
    const std::size_t next =
        current == languages.end() ? 0 : (static_cast<std::size_t>(current - languages.begin()) + 1) % languages.size();
    // A refused language leaves the saved setting as it was.
    if (!manager->SetLanguage(languages[next])) return;
    Save::settingsData.language = languages[next];
    Save::settingsData.Save();
}

void LanguageSelector::Reflect(engine::Reflector<LanguageSelector>& r) {
    r.Base<engine::Component>();
    r.Method("NextLanguage", &LanguageSelector::NextLanguage);
}

SKYSTILT_REGISTER_TYPE(LanguageSelector)
