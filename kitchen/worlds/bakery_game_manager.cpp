#include "kitchen/worlds/bakery_game_manager.hpp"

#include "kitchen/worlds/burger_bakery_records.hpp"
#include "kitchen/worlds/burger_bakery_shared.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "state/my_constants.hpp"
#include "state/world_data_managers.hpp"

namespace fk {

float BakeryGameManager::spawnInterval(LevelDetail::Difficulty difficulty) {
    switch (difficulty) {
        case LevelDetail::Difficulty::Hard:
            return 1;
        case LevelDetail::Difficulty::Intermediate:
            return 9;
        case LevelDetail::Difficulty::Normal:
            return pickInterval({5, 6});
        case LevelDetail::Difficulty::Easy:
            return pickInterval({9, 10});
    }
    return 5;
}

void BakeryGameManager::start() {
    // The bakery logs its level start under the diner's event name.
    startWorldLevel(*this, "BurgerGamePlay Start:Level", currentLevel.get(), targetCoinsTextPop.get());
}

void BakeryGameManager::StartGame() {
    customerOrderArray* table = customerOrderArray::_customerOrderArray.get();
    LevelDetail* level = table ? table->currentLevel() : nullptr;
    if (!level) {
        eng::logError(object().path(), ": no level ", MyConstants::CurrentLevel, " in the level table; no customers");
        return;
    }
    openWorldPlay(*this, spawnInterval(level->difficulty));
}

// The kitchen store that takes the seen item is not in the game yet.
void BakeryGameManager::OnVisibleDirtyItems(int) {}

void BakeryGameManager::OnWinExtraWork() {
    recordWonLevel(*this, BakeryDataManager::_BakeryDataController.get());
}

void BakeryGameManager::UpdateCupcake() { takeCupcake(BakeryDataManager::_BakeryDataController.get()); }

int BakeryGameManager::GetCupcakeCount() {
    DataController* record = BakeryDataManager::_BakeryDataController.get();
    return record ? record->CupcakeCount : 0;
}

void BakeryGameManager::UpdateTaskCount() {
    addCompletedTask(BakeryDataManager::_BakeryDataController.get());
}

void BakeryGameManager::describe(eng::TypeBuilder<BakeryGameManager>& t) {
    t.field("currentLevel", &BakeryGameManager::currentLevel);
    t.field("targetCoinsTextPop", &BakeryGameManager::targetCoinsTextPop);
}

}  // namespace fk
