/*
 * Looks the wanted name up among the asset store's keys and loads the first match that is a scene.
 * With no match or no engine it reports an error and changes neither the scene nor the time scale.
 */
#include "game/ui/ConsoleCommand_SwitchMap.h"

#include <cctype>

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/ui/Console.h"

namespace Kelvaro {

void ConsoleCommand_SwitchMap::Execute(const std::string& inputTxt) {
    name = {"map"};
    if (!CanExecute(inputTxt, true)) return;
    const std::string wanted = Argument(inputTxt, 4);
    // Only scenes of the content catalogue: the argument is a name to look up, never a path.
    std::string found;
    for (const std::string& key : engine::AssetStore::Shared().Keys()) {
        // Equal lengths also keep wanted[i] in range below.
        if (key.size() != wanted.size()) continue;
        bool same = true;
        // Only the key is lowered, so the argument has to be in lower case to match.
        for (std::size_t i = 0; i < key.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(key[i])) == static_cast<unsigned char>(wanted[i]);
        if (!same) continue;
        const std::vector<engine::AssetLocator::Location> locations = engine::AssetStore::Shared().Locate(key);
        // A matching key of another asset type does not end the search.
        if (!locations.empty() && locations.front().type == "scene") {
            found = key;
            break;
        }
    }
    engine::Engine* engine = engine::Engine::Current();
    if (found.empty() || engine == nullptr) {
        ReportError("There is no scene named '" + wanted + "'");
        return;
    }
    engine::Time::timeScale = 1.0f;
    engine->Scenes().LoadScene(found);
    Report("null");
}

}  // namespace Kelvaro
