// The Sweet Bakery's run: its route through the globe and the store, and the
// player who taps its stations. The bakery opens at experience level 9 and is
// bought on its globe card for 7500 coins and 20 gems, which a new player has
// not got: the run starts as a player who has them (the diner played that far),
// buys the bakery on its card and then lives on what the bakery earns.
#pragma once

#include <fstream>

#include "bakery_player.hpp"
#include "state/world_data_managers.hpp"
#include "stores/world_kitchen_stores.hpp"
#include "world_run.hpp"

namespace scenario_tests {

inline WorldRoute bakeryRoute() {
    WorldRoute r;
    r.city = "City4";
    r.globeSlot = "/Globe/Slot2";
    r.store = [] { return fk::BakeryStoreManager::_bakeryStoreManager.get(); };
    // Positions: ovens, coffee machine, tins, cake plates, bread oven, the cake parts, donut plates, the rest.
    r.shopOrder = {0, 3, 6, 11, 2, 7, 8, 4, 1, 18, 20, 9, 10, 14, 15, 16, 21, 5, 12, 13, 17, 19, 22, 23, 24, 25, 26};
    r.extraShopping = [](WorldRun& run, std::vector<std::string>& bought) {
        auto* wallet = fk::CurrencyController::_currencyController.get();
        auto* record = fk::BakeryDataManager::_BakeryDataController.get();
        if (!wallet || !record || record->CupcakeCount >= 4 || wallet->TotalGems() < 1 ||
            fk::MyConstants::currentWorldLEevelCount < 8)
            return;
        run.click(run.Store + "/TabOther");
        if (run.click(run.Store + "/Kitchen/Viewport/Content/Buttons/Item16") && run.click(run.Store + "/Detail/Refill")) {
            run.d().advance(0.6);
            bought.push_back("cupcakes");
        }
    };
    r.player = [](eng::TestDriver& d) { return std::make_unique<BakeryPlayer>(d); };
    r.lessonKeys = {"K_Cake",  "K_Croissant", "K_MilkFoam", "K_Chocolate", "K_Butter",   "K_Strawberry", "K_Donut",
                    "LevelUpPopup", "K_Lemon", "K_Sprinkles", "K_Honey", "K_Cinnamon", "K_Cherries",   "K_Cream"};
    r.fullLevels = {2, 3, 3, 3, 2, 1, 2, 3, 2, 1, 1, 2, 1, 1, 2, 1, 2, 1, 2, 1, 3, 2, 1, 1, 1, 1, 1};
    r.device = [](WorldRun& run) {
        std::ofstream(run.d().saveDir() / "Currency.dat")
            << "<item><Currency TargetExperienceLevel=\"950\" TotalCurrency=\"7500\" TotalGems=\"20\" TotalXp=\"0\" "
               "CurrentExperienceLevel=\"9\"/></item>";
        run.prefs().setInt("SelectionTutorialDone", 1);  // the globe's first-run steps were done in the diner
    };
    r.unlock = [](WorldRun& run) { return run.click("/Canvas/LockCard/Panel/BuyButton"); };
    return r;
}

struct BakeryRun : WorldRun {
    explicit BakeryRun(eng::DriverOptions options) : WorldRun(bakeryRoute(), std::move(options)) {}
};

}  // namespace scenario_tests
