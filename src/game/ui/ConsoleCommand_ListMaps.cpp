/*
 * Walks the scene manager's list by index and logs each name, skipping empty slots; without a
 * current engine no names are logged, but the closing report still follows.
 */
#include "game/ui/ConsoleCommand_ListMaps.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/ui/Console.h"

namespace Kelvaro {

void ConsoleCommand_ListMaps::Execute(const std::string& inputTxt) {
    name = {"list scenes", "list all scenes", "list maps", "list all maps", "all scenes", "all maps"};
    if (!CanExecute(inputTxt, false)) return;
    if (engine::Engine* engine = engine::Engine::Current()) {
        engine::SceneManager& scenes = engine->Scenes();
        for (int i = 0; i < scenes.SceneCount(); ++i)
            if (engine::Scene* scene = scenes.GetSceneAt(i)) Console::Log(scene->GetName());
    }
    Report("All scenes listed");
}

}  // namespace Kelvaro
