// The Gourmet Bistro's run: its route through the globe and the store, and the
// player who taps its stations. The world opens at experience level 13 and
// costs 10000 coins and 25 gems, more than a new player has, so the run starts
// on a device where it has been bought and nothing else has been played.
#pragma once


#include "gourmet_player.hpp"
#include "state/world_data_managers.hpp"
#include "stores/world_kitchen_stores.hpp"
#include "world_run.hpp"

namespace scenario_tests {

inline WorldRoute gourmetRoute() {
    WorldRoute r;
    r.city = "City3";
    r.globeSlot = "/Globe/Slot3";
    r.store = [] { return fk::GourmetStoreManager::_gourmetStoreManager.get(); };
    // Positions: tableware, grill, steak, knife, boards, tea station, tea, mash, then the later stations.
    r.shopOrder = {26, 1, 0, 5, 4, 6, 7, 2, 3, 8, 10, 11, 9, 12, 13, 14, 15, 23, 16, 17, 19, 20, 18, 21, 22, 25, 24};
    r.player = [](eng::TestDriver& d) { return std::make_unique<GourmetPlayer>(d); };
    r.lessonKeys = {"G_SteakTea", "G_Pepper", "G_Lemon",      "G_Noodles", "G_Herbs",
                    "G_Salmon",   "G_Shrimp", "LevelUpPopup", "G_Soup"};
    r.fullLevels = {3, 3, 2, 1, 2, 2, 3, 2, 1, 2, 2, 2, 1, 1, 2, 2, 1, 1, 1, 2, 1, 2, 1, 2, 1, 1, 2};
    // The world status list of a device on which the Gourmet Bistro is bought.
    r.device = [](WorldRun& run) { writeBoughtWorlds(run.d().saveDir(), {0, 3}); };
    return r;
}

struct GourmetRun : WorldRun {
    explicit GourmetRun(eng::DriverOptions options) : WorldRun(gourmetRoute(), std::move(options)) {}
};

}  // namespace scenario_tests
