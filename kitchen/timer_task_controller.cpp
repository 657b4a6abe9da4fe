/*
 * Counts events toward goals that must be reached within a limited time. The outside call is
 * StartTimerTask() or StartTimerAchivement(): the first one opens the window, later ones raise the
 * counts, and update() ages the window each frame. reset() closes it from either side, on success
 * or on timeout. The counts live in the shared _TaskManager and AchivementController, and goals
 * already finished there are left alone throughout.
 */
#include "kitchen/timer_task_controller.hpp"

#include "kitchen/game_manager.hpp"
#include "kitchen/progress_counts.hpp"
#include "platform/core/engine.hpp"

namespace fk {

namespace {

// Moves a window's share on by one frame; true when its time is up. A window
// without length is over as soon as it opens.
bool windowRunsOut(float& t, float length) {
    // t is a share, not seconds: with a length of 10, a frame of 0.5 s adds 0.05, so 20 such
    // frames use up the window.
    if (t < 1) t = length > 0 ? t + eng::engine().time.deltaTime / length : 1;
    return t >= 1;
}

}  // namespace

// ---- tasks ----

void _TimerTaskController::start() {
    if (_GameManager* found = eng::findFirst<_GameManager>()) _gameManager = found;
}

void _TimerTaskController::update() {
    // The flag is tested first, so a closed window does not age.
    if (starttimer && windowRunsOut(t, totaltaskTime)) reset();
}

void _TimerTaskController::StartTimerTask() {
    _TaskManager* tasks = _TaskManager::_taskManager.get();
    // Without a task manager the event is dropped and no window opens.
    if (!tasks) return;
    // The open flag, not a share of 0, tells an open window: a second event in
    // the frame that opened it still counts.
    if (!starttimer) {
        starttimer = true;
        t = 0;
        for (const std::string& id : TaskIds)
            if (!tasks->CheckStatus(id, "")) tasks->reset(id, 1);
        return;
    }
    for (const std::string& id : TaskIds) {
        if (tasks->CheckStatus(id, "")) continue;
        // A true result ends the window for the whole list. If the first of two tasks completes,
        // the second does not get this event and is reset along with the window.
        if (tasks->IncreaseTaskCount(id, "")) {
            if (_GameManager* gm = _gameManager.get()) gm->UpdateTaskCount();
            reset();
            return;
        }
    }
}

void _TimerTaskController::reset() {
    // The window closes even when no task manager exists; only the counts need one.
    starttimer = false;
    t = 0;
    if (_TaskManager* tasks = _TaskManager::_taskManager.get())
        for (const std::string& id : TaskIds)
            if (!tasks->CheckStatus(id, "")) tasks->reset(id, 1);
}

void _TimerTaskController::describe(eng::TypeBuilder<_TimerTaskController>& t) {
    t.field("TaskIds", &_TimerTaskController::TaskIds);
    t.field("totaltaskTime", &_TimerTaskController::totaltaskTime);
    t.field("starttimer", &_TimerTaskController::starttimer);
    t.field("_gameManager", &_TimerTaskController::_gameManager);
    t.field("t", &_TimerTaskController::t);
    t.method("StartTimerTask", &_TimerTaskController::StartTimerTask);
    t.method("reset", &_TimerTaskController::reset);
}

// ---- achievements ----

void AchivementTimerTaskController::update() {
    if (starttimer && windowRunsOut(t, totaltaskTime)) reset();
}

void AchivementTimerTaskController::StartTimerAchivement() {
    AchivementController* list = AchivementController::_achivementController.get();
    if (!list) return;
    if (!starttimer) {
        starttimer = true;
        t = 0;
        for (int id : TaskIds)
            if (!list->CheckStatus(id, "")) list->reset(id, 1);
        return;
    }
    for (int id : TaskIds) {
        if (list->CheckStatus(id, "")) continue;
        // Same flow as for tasks, but no game manager is told about the completion.
        if (list->IncreaseTaskCount(id, "")) {
            reset();
            return;
        }
    }
}

// Closing passes 0 for each unfinished achievement, while opening passes 1, so the two resets are
// not interchangeable.
void AchivementTimerTaskController::reset() {
    starttimer = false;
    t = 0;
    if (AchivementController* list = AchivementController::_achivementController.get())
        for (int id : TaskIds)
            if (!list->CheckStatus(id, "")) list->reset(id, 0);
}

void AchivementTimerTaskController::describe(eng::TypeBuilder<AchivementTimerTaskController>& t) {
    t.field("TaskIds", &AchivementTimerTaskController::TaskIds);
    t.field("totaltaskTime", &AchivementTimerTaskController::totaltaskTime);
    t.field("starttimer", &AchivementTimerTaskController::starttimer);
    t.field("t", &AchivementTimerTaskController::t);
    t.method("StartTimerAchivement", &AchivementTimerTaskController::StartTimerAchivement);
    t.method("reset", &AchivementTimerTaskController::reset);
}

}  // namespace fk
