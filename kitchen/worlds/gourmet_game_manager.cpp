/*
 * Takes a bistro level from scene start to a recorded win through the shared steps of world_play.
 * start() fills the start pop-up and pauses play; StartGame, invoked 4 s later, turns the level's
 * difficulty into one spawn interval and opens play. On a win, OnWinExtraWork books takings,
 * guests, task progress and stars in the scene's GourmetDataManager record, the same one
 * worldRecord hands out.
 */
#include "kitchen/worlds/gourmet_game_manager.hpp"

#include "kitchen/worlds/world_play.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "state/task_manager.hpp"
#include "state/world_data_managers.hpp"
#include "stores/world_kitchen_stores.hpp"

namespace fk {

float GourmetGameManager::spawnInterval(LevelDetail::Difficulty difficulty) {
    switch (difficulty) {
        case LevelDetail::Difficulty::Hard:
            return 1;
        case LevelDetail::Difficulty::Intermediate:
            return 9;
        case LevelDetail::Difficulty::Normal:
            // Picked once for the level: StartGame passes the result to one repeating schedule, so
            // a pick of 6 keeps 6 s between spawn calls.
            return world_play::pickInterval({5, 6});
        case LevelDetail::Difficulty::Easy:
            return world_play::pickInterval({9, 10});
    }
    return 5;
}

// The bistro shares the Bakery's event name, without a blank after the colon.
void GourmetGameManager::start() {
    world_play::startLevel(*this, "BurgerGamePlay Start:Level", levelInfo.get(), currentLevel.get(),
                           targetCoinsTextPop.get());
}

void GourmetGameManager::StartGame() {
    if (LevelDetail* level = world_play::playableLevel(*this))
        world_play::openPlay(*this, spawnInterval(level->difficulty));
}

// Written through the file the last store-screen visit left; nothing before
// the world's store has been opened in this run.
void GourmetGameManager::OnVisibleDirtyItems(int id) {
    if (KitchenUpgradeFile* file = GourmetStoreManager::lastVisitFile()) file->UpdateCount(id);
}

void GourmetGameManager::OnWinExtraWork() {
    DataController* record = GourmetDataManager::gourmetDataManager.get();
    if (!record) {
        eng::logError(object().path(), ": no world record in the scene; nothing recorded");
        return;
    }
    if (record->timer && record->timer->isTimerRunning) record->AddDailyAmount(TotalCoin());
    // The count grows by the guests really served, so 7 of 10 adds 7, while the task below needs
    // all 10.
    record->count1 += customerServed;
    if (customerServed == noOfCustomer)
        if (_TaskManager* tasks = _TaskManager::_taskManager.get();
            tasks && !tasks->CheckStatus("Task1", "serve every guest"))
            tasks->IncreaseTaskCount("Task1", "serve every guest");
    // The highest star flag decides: star3got gives 3 whatever star2got says, and a win with
    // neither flag is recorded as 1.
    record->UpdateDetail(star3got ? 3 : star2got ? 2 : 1);
}

DataController* GourmetGameManager::worldRecord() { return GourmetDataManager::gourmetDataManager.get(); }

void GourmetGameManager::UpdateTaskCount() {
    if (DataController* record = GourmetDataManager::gourmetDataManager.get()) record->TaskCountUpdate();
}

void GourmetGameManager::describe(eng::TypeBuilder<GourmetGameManager>& t) {
    t.field("currentLevel", &GourmetGameManager::currentLevel);
    t.field("targetCoinsTextPop", &GourmetGameManager::targetCoinsTextPop);
}

}  // namespace fk
