/*
 * Checks once per frame whether the LocalizationManager exists and reports ready, then loads the
 * menu scene; there is no time limit, so without a table the wait goes on.
 */
#include "state/startup_manager.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "state/localization_manager.hpp"

namespace fk {

void StartupManager::start() { startRoutine(WaitForTable()); }

eng::Routine StartupManager::WaitForTable() {
    bool warned = false;
    while (true) {
        LocalizationManager* manager = LocalizationManager::instance.get();
        if (manager && manager->GetIsReady()) break;
        if (!manager && !warned) {
            eng::logWarning(object().path(), ": no language table yet; still waiting");
            // Logged once rather than every frame; a manager that exists but isn't ready gives no
            // warning.
            warned = true;
        }
        co_await eng::nextFrame();
    }
    eng::engine().scenes().load(MenuScene);
}

}  // namespace fk
