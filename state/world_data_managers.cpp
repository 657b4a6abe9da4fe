/*
 * Gives each world's record its element name, sets upgrade totals for three of them and publishes
 * the record through a static reference. Loading itself is left to DataController::start().
 */
#include "state/world_data_managers.hpp"

namespace fk {

BakeryDataManager::BakeryDataManager() {
    ElementName = "Bakery";
    totalCoinsUpgrade = 38;
    totalTimeDecrease = 30;
}

void BakeryDataManager::start() {
    // Published before the base start, so code run from there already finds this record.
    _BakeryDataController = this;
    // Set again because the name may have changed since construction; the totals are not reset.
    ElementName = "Bakery";
    DataController::start();
}

void BakeryDataManager::Check() { activeWhileWorldIs("City1"); }

DovaRureDataController::DovaRureDataController() {
    ElementName = "Burger";
    totalCoinsUpgrade = 55;
    totalTimeDecrease = 26;
}

void DovaRureDataController::start() {
    _dovaRureDataController = this;
    ElementName = "Burger";
    DataController::start();
}

// The same world name as the Bakery record uses.
void DovaRureDataController::Check() { activeWhileWorldIs("City1"); }

// Sets no totals, so the base class's values stay.
SportsGameplayDataManager::SportsGameplayDataManager() { ElementName = "SportsGamePlay"; }

void SportsGameplayDataManager::start() {
    _sportsGameManager = this;
    ElementName = "SportsGamePlay";
    DataController::start();
}

void SportsGameplayDataManager::Check() { activeWhileWorldIs("City2"); }

GourmetDataManager::GourmetDataManager() {
    ElementName = "Gourmet";
    totalCoinsUpgrade = 55;
    totalTimeDecrease = 26;
}

void GourmetDataManager::start() {
    gourmetDataManager = this;
    ElementName = "Gourmet";
    DataController::start();
}

}  // namespace fk
