// How kitchen play reaches the achievement and task lists and the pause flag:
// each counter moves only while it is still counting, and every list or hub may
// be missing from a scene.
#pragma once

#include <string>

#include "state/achivement_controller.hpp"
#include "state/task_manager.hpp"
#include "state/ui_controller.hpp"

namespace fk {

// The scene's pause flag; a scene without a UI hub is never paused.
inline bool gamePaused() {
    UIcontroller* hub = UIcontroller::_uiController.get();
    return hub && hub->GamePause;
}

inline void setGamePause(bool paused) {
    if (UIcontroller* hub = UIcontroller::_uiController.get()) hub->GamePause = paused;
}

inline void countAchivement(int id, const std::string& label) {
    AchivementController* list = AchivementController::_achivementController.get();
    if (list && !list->CheckStatus(id, label)) list->IncreaseTaskCount(id, label);
}

inline void resetAchivement(int id, const std::string& label) {
    AchivementController* list = AchivementController::_achivementController.get();
    if (list && !list->CheckStatus(id, label)) list->reset(id, 0);
}

// True when the task completed with this count.
inline bool countTask(const std::string& id) {
    _TaskManager* list = _TaskManager::_taskManager.get();
    return list && !list->CheckStatus(id, "") && list->IncreaseTaskCount(id, "");
}

}  // namespace fk
