/*
 * Runs a burger level from scene start to the recorded result, and shows the grill according to a
 * saved preference. start() does the common start-up first and then the grill; StartGame() opens
 * play only if there is a playable level, at the pace its difficulty gives. Wins and finished
 * tasks go to the diner's data controller, looked up on each call, and the record helpers accept a
 * null one.
 */
#include "kitchen/worlds/burger_game_manager.hpp"

#include "kitchen/worlds/burger_bakery_records.hpp"
#include "kitchen/worlds/world_play.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/prefs.hpp"
#include "state/world_data_managers.hpp"
#include "stores/world_kitchen_stores.hpp"

namespace fk {

float BurgerGameManager::spawnInterval(LevelDetail::Difficulty difficulty) {
    switch (difficulty) {
        case LevelDetail::Difficulty::Hard:
            // Any fraction in the range can come up here, while the picked intervals below are
            // whole seconds. It is drawn once per call, so the caller's single value sets the pace
            // for the level.
            return eng::engine().random.range(0.5f, 2.f);
        case LevelDetail::Difficulty::Intermediate:
            return world_play::pickInterval({6, 7, 8});
        case LevelDetail::Difficulty::Normal:
            return 5;
        case LevelDetail::Difficulty::Easy:
            return world_play::pickInterval({8, 9});
    }
    // Reached only by a value outside the four cases.
    return 5;
}

void BurgerGameManager::start() {
    // The Burger event has a blank after the colon; the other worlds' have none.
    world_play::startLevel(*this, "BurgerGamePlay Start: Level", customerOrderArray::_customerOrderArray.get(),
                           currentLevel.get(), targetCoinsTextPop.get());
    // Read only here, so a change to the preference shows at the next scene start. A missing key
    // counts as 0 and leaves both objects as the scene set them.
    if (eng::engine().prefs().getInt("City1BurnProof", 0) == 1) {
        if (GrillImage) GrillImage->setActive(true);
        if (locks) locks->setActive(false);
    }
}

void BurgerGameManager::StartGame() {
    if (LevelDetail* level = world_play::playableLevel(*this))
        world_play::openPlay(*this, spawnInterval(level->difficulty));
}

// Written through the file the last store-screen visit left; nothing before
// the world's store has been opened in this run.
void BurgerGameManager::OnVisibleDirtyItems(int id) {
    if (KitchenUpgradeFile* file = BurgerStoreManager::lastVisitFile()) file->UpdateCount(id);
}

void BurgerGameManager::OnWinExtraWork() {
    recordWonLevel(*this, DovaRureDataController::_dovaRureDataController.get());
}

DataController* BurgerGameManager::worldRecord() { return DovaRureDataController::_dovaRureDataController.get(); }

void BurgerGameManager::UpdateTaskCount() {
    addCompletedTask(DovaRureDataController::_dovaRureDataController.get());
}

void BurgerGameManager::describe(eng::TypeBuilder<BurgerGameManager>& t) {
    t.field("GrillImage", &BurgerGameManager::GrillImage);
    t.field("locks", &BurgerGameManager::locks);
    t.field("currentLevel", &BurgerGameManager::currentLevel);
    t.field("targetCoinsTextPop", &BurgerGameManager::targetCoinsTextPop);
}

}  // namespace fk
