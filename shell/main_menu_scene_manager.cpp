/*
 * Uses a named delayed call to load scene index 1, counting from zero, and then logs an app event.
 */
#include "shell/main_menu_scene_manager.hpp"

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"

namespace fk {

// The name must match the one registered in describe.
void MainMenuSceneManager::start() { invoke("SceneChange", DelaySeconds); }

void MainMenuSceneManager::SceneChange() {
    eng::engine().scenes().load(1);
    eng::SocialAppEvents::logAppEvent("StartingScene", 1.0);
}

void MainMenuSceneManager::describe(eng::TypeBuilder<MainMenuSceneManager>& t) {
    t.method("SceneChange", &MainMenuSceneManager::SceneChange);
}

}  // namespace fk
