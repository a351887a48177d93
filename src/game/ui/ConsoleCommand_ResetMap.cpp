/*
 * Asks the scene manager for the active scene, loads it again by name and returns time to normal
 * speed.
 */
#include "game/ui/ConsoleCommand_ResetMap.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/ui/Console.h"

namespace Kelvaro {

void ConsoleCommand_ResetMap::Execute(const std::string& inputTxt) {
    name = {"reset", "restart"};
    if (!CanExecute(inputTxt, false)) return;
    engine::Engine* engine = engine::Engine::Current();
    engine::Scene* active = engine ? engine->Scenes().GetActiveScene() : nullptr;
    if (active == nullptr) {
        ReportError("There is no active scene to restart");
        return;
    }
    // The name is copied first because loading may destroy the scene that active points to, and
    // the report still needs it.
    const std::string sceneName = active->GetName();
    engine->Scenes().LoadScene(sceneName);
    engine::Time::timeScale = 1.0f;
    Report("Map " + Console::colorVariable + sceneName + Console::endFormat + " restarted");
}

}  // namespace Kelvaro
