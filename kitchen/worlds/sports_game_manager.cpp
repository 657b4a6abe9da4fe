/*
 * Takes a stadium level from scene start to a recorded win through the shared steps of world_play.
 * start() prepares the pop-up from the shared level table and pauses play; StartGame, invoked 4 s
 * later, opens play at an interval chosen by difficulty. On a win, OnWinExtraWork updates the
 * stadium's record and three tasks, and without a record in the scene it leaves the tasks alone
 * too.
 */
#include "kitchen/worlds/sports_game_manager.hpp"

#include "kitchen/worlds/world_play.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "state/task_manager.hpp"
#include "state/world_data_managers.hpp"
#include "stores/world_kitchen_stores.hpp"

namespace fk {

float SportsGameManager::spawnInterval(LevelDetail::Difficulty difficulty) {
    switch (difficulty) {
        case LevelDetail::Difficulty::Hard:
            // Drawn once for the level, not per customer: a draw of 0.7 spaces the whole repeating
            // schedule by 0.7 s.
            return eng::engine().random.range(0.5f, 1.f);
        case LevelDetail::Difficulty::Intermediate:
            return 6;
        case LevelDetail::Difficulty::Normal:
            return 5;
        case LevelDetail::Difficulty::Easy:
            return 7;
    }
    return 5;
}

// The stadium logs no level-start event.
void SportsGameManager::start() {
    world_play::startLevel(*this, "", customerOrderArray::_customerOrderArray.get(), currentLevel.get(),
                           targetCoinsTextPop.get());
}

void SportsGameManager::StartGame() {
    if (LevelDetail* level = world_play::playableLevel(*this))
        world_play::openPlay(*this, spawnInterval(level->difficulty));
}

// Written through the file the last store-screen visit left; nothing before
// the world's store has been opened in this run.
void SportsGameManager::OnVisibleDirtyItems(int id) {
    if (KitchenUpgradeFile* file = SportsStoreManager::lastVisitFile()) file->UpdateCount(id);
}

void SportsGameManager::OnWinExtraWork() {
    DataController* record = SportsGameplayDataManager::_sportsGameManager.get();
    if (!record) {
        eng::logError(object().path(), ": no world record in the scene; nothing recorded");
        return;
    }
    if (record->timer && record->timer->isTimerRunning) record->AddDailyAmount(TotalCoin());
    // count1 counts merchandise sold here, not customers.
    if (_TaskManager* tasks = _TaskManager::_taskManager.get()) {
        // A full house counts for both tasks. Task9 is a streak, so a win with even one fan
        // unserved sets it back to 0, unless the task is already complete.
        if (customerServed == noOfCustomer) {
            if (!tasks->CheckStatus("Task1", "serve every fan")) tasks->IncreaseTaskCount("Task1", "serve every fan");
            if (!tasks->CheckStatus("Task9", "serve every fan in a row"))
                tasks->IncreaseTaskCount("Task9", "serve every fan in a row");
        } else if (!tasks->CheckStatus("Task9", "serve every fan in a row")) {
            tasks->reset("Task9", 0);
        }
        // Independent of how many fans were served: a win with tipmissed unset counts here even
        // when the streak above was reset.
        if (!tipmissed && !tasks->CheckStatus("Task3", "win levels")) tasks->IncreaseTaskCount("Task3", "win levels");
    }
    // The highest star flag decides, and a win with neither flag set is recorded as 1 star.
    record->UpdateDetail(star3got ? 3 : star2got ? 2 : 1);
}

DataController* SportsGameManager::worldRecord() { return SportsGameplayDataManager::_sportsGameManager.get(); }

void SportsGameManager::describe(eng::TypeBuilder<SportsGameManager>& t) {
    t.field("tipmissed", &SportsGameManager::tipmissed);
    t.field("currentLevel", &SportsGameManager::currentLevel);
    t.field("targetCoinsTextPop", &SportsGameManager::targetCoinsTextPop);
}

}  // namespace fk
