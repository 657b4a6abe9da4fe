/*
 * Runs a bakery level from scene start to the recorded result. start() hands the scene's order
 * array and texts to the common level start-up, and StartGame() opens play at the pace the level's
 * difficulty gives. Wins and finished tasks go through the shared record helpers into the bakery's
 * data controller, which is looked up on each call and may be null.
 */
#include "kitchen/worlds/bakery_game_manager.hpp"

#include "kitchen/worlds/burger_bakery_records.hpp"
#include "kitchen/worlds/world_play.hpp"
#include "platform/core/engine.hpp"
#include "state/world_data_managers.hpp"
#include "stores/world_kitchen_stores.hpp"

namespace fk {

// Hard and Intermediate are fixed; Normal and Easy are drawn again on each call, so two calls for
// the same level can differ.
float BakeryGameManager::spawnInterval(LevelDetail::Difficulty difficulty) {
    switch (difficulty) {
        case LevelDetail::Difficulty::Hard:
            return 1;
        case LevelDetail::Difficulty::Intermediate:
            return 9;
        case LevelDetail::Difficulty::Normal:
            return world_play::pickInterval({5, 6});
        case LevelDetail::Difficulty::Easy:
            return world_play::pickInterval({9, 10});
    }
    // Reached only by a value outside the four cases.
    return 5;
}

void BakeryGameManager::start() {
    // The bakery logs its level start under the diner's event name.
    world_play::startLevel(*this, "BurgerGamePlay Start:Level", customerOrderArray::_customerOrderArray.get(),
                           currentLevel.get(), targetCoinsTextPop.get());
}

void BakeryGameManager::StartGame() {
    // Without a playable level nothing opens, so no customer is scheduled from here.
    if (LevelDetail* level = world_play::playableLevel(*this))
        world_play::openPlay(*this, spawnInterval(level->difficulty));
}

// Written through the file the last store-screen visit left; nothing before
// the world's store has been opened in this run.
void BakeryGameManager::OnVisibleDirtyItems(int id) {
    if (KitchenUpgradeFile* file = BakeryStoreManager::lastVisitFile()) file->UpdateCount(id);
}

void BakeryGameManager::OnWinExtraWork() {
    recordWonLevel(*this, BakeryDataManager::_BakeryDataController.get());
}

DataController* BakeryGameManager::worldRecord() { return BakeryDataManager::_BakeryDataController.get(); }

void BakeryGameManager::UpdateTaskCount() {
    addCompletedTask(BakeryDataManager::_BakeryDataController.get());
}

void BakeryGameManager::describe(eng::TypeBuilder<BakeryGameManager>& t) {
    t.field("currentLevel", &BakeryGameManager::currentLevel);
    t.field("targetCoinsTextPop", &BakeryGameManager::targetCoinsTextPop);
}

}  // namespace fk
