// The Stadium Snacks' run: its route through the globe and the store, and the
// player who taps its stations.
#pragma once

#include "stadium_player.hpp"
#include "state/world_data_managers.hpp"
#include "stores/world_kitchen_stores.hpp"
#include "world_run.hpp"

namespace scenario_tests {

inline WorldRoute stadiumRoute() {
    WorldRoute r;
    r.city = "City2";
    r.globeSlot = "/Globe/Slot1";
    r.store = [] { return fk::SportsStoreManager::_sportsStoreManager.get(); };
    // Positions: trays, grill, brat, fountain, printer, popcorn machine, roll, mustard, the merchandise, nachos, the rest.
    r.shopOrder = {22, 0, 1, 4, 7, 8, 2, 3, 5, 6, 9, 11, 15, 13, 12, 14, 16, 17, 10, 18, 19, 21, 20, 23, 25, 24, 26};
    // The ice-cream stock is refilled (1 gem) once it runs low and the gems are not wanted elsewhere.
    r.extraShopping = [](WorldRun& run, std::vector<std::string>& bought) {
        auto* wallet = fk::CurrencyController::_currencyController.get();
        auto* record = fk::SportsGameplayDataManager::_sportsGameManager.get();
        if (!wallet || !record || record->CupcakeCount >= 4 || wallet->TotalGems() < 1 ||
            fk::MyConstants::currentWorldLEevelCount < 21)
            return;
        run.click(run.Store + "/TabFood");
        if (run.click(run.Store + "/Kitchen/Viewport/Content/Buttons/Item25") && run.click(run.Store + "/Detail/Refill")) {
            run.d().advance(0.6);
            bought.push_back("ice creams");
        }
    };
    r.player = [](eng::TestDriver& d) { return std::make_unique<StadiumPlayer>(d); };
    r.lessonKeys = {"S_BratSoda", "S_Merch", "S_Mustard", "S_Popcorn", "S_Cap", "S_Nachos", "S_Onions", "LevelUpPopup",
                    "BurnTutorial", "S_Caramel", "S_Scarf", "S_Jalapeno", "S_Ketchup", "S_Sauerkraut", "S_Ice"};
    r.fullLevels = {3, 3, 2, 1, 3, 2, 2, 2, 3, 2, 1, 2, 2, 2, 1, 1, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1};
    // The stadium opens at experience level 5 for 5000 coins and 15 gems, more
    // than a new player has: the run starts with it bought.
    r.device = [](WorldRun& run) { writeBoughtWorlds(run.d().saveDir(), {0, 1}); };
    return r;
}

struct StadiumRun : WorldRun {
    explicit StadiumRun(eng::DriverOptions options) : WorldRun(stadiumRoute(), std::move(options)) {}
};

}  // namespace scenario_tests
