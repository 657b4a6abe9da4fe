// The Burger Diner's run: its route through the globe and the store, and the
// player who taps its stations.
#pragma once

#include "diner_player.hpp"
#include "state/world_data_managers.hpp"
#include "stores/world_kitchen_stores.hpp"
#include "world_run.hpp"

namespace scenario_tests {

inline WorldRoute burgerRoute() {
    WorldRoute r;
    r.city = "City1";
    r.globeSlot = "/Globe/Slot0";
    r.store = [] { return fk::BurgerStoreManager::_burgerStoreManager.get(); };
    // Positions: plates, grill, patty, cola machine, fryer, bun, cheese, the hot-dog line, the rest.
    r.shopOrder = {17, 0, 1, 4, 8, 2, 3, 5, 10, 18, 11, 12, 13, 9, 20, 22, 23, 6, 7, 14, 15, 16, 19, 21, 24, 26, 25};
    r.burnProofKey = fk::BurgerStoreManager::BurnProofKey;
    // The cupcake stock is refilled (1 gem) once it runs low and the gems are not wanted elsewhere.
    r.extraShopping = [](WorldRun& run, std::vector<std::string>& bought) {
        auto* wallet = fk::CurrencyController::_currencyController.get();
        auto* record = fk::DovaRureDataController::_dovaRureDataController.get();
        if (!wallet || !record || record->CupcakeCount >= 4 || wallet->TotalGems() < 1 ||
            fk::MyConstants::currentWorldLEevelCount < 10)
            return;
        run.click(run.Store + "/TabOther");
        if (run.click(run.Store + "/Kitchen/Viewport/Content/Buttons/Item16") && run.click(run.Store + "/Detail/Refill")) {
            run.d().advance(0.6);
            bought.push_back("cupcakes");
        }
    };
    r.player = [](eng::TestDriver& d) { return std::make_unique<DinerPlayer>(d); };
    r.lessonKeys = {"BurgerCola", "B_Cheese", "B_Fries", "SausageOlive", "B_Lettuce", "B_Tomato", "HotDog", "LevelUpPopup",
                    "BurnTutorial", "B_Bacon", "CTutorial", "B_Ketchup", "B_Onion", "B_Pickles", "B_Ice"};
    r.fullLevels = {3, 3, 2, 2, 3, 2, 1, 1, 3, 2, 3, 2, 1, 1, 1, 1, 2, 2, 1, 1, 2, 1, 2, 1, 1, 1, 1};
    return r;
}

struct DinerRun : WorldRun {
    explicit DinerRun(eng::DriverOptions options) : WorldRun(burgerRoute(), std::move(options)) {}
};

}  // namespace scenario_tests
