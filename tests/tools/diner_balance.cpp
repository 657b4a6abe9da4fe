// The Burger Diner's balance as the scripted player meets it (not a test).
// Plays a new player's run through the 40 levels (store, level map, level,
// result; upgrades bought only with earned coins) and prints per level its
// stars, coins and customers lost; then plays every level once more with every
// kitchen item fully upgraded (and the burn-proof grill on), to tell whether
// three stars are within reach at all.
//
//   diner_balance [--levels N] [--no-full]
#include <cstdio>
#include <cstring>
#include <string>

#include "diner_run.hpp"
#include "platform/core/log.hpp"
#include "shell/level_manager.hpp"
#include "state/state_test_support.hpp"

namespace {

using namespace scenario_tests;

// TotalUpdates of the 27 items of the Burger kitchen store, in id order.
constexpr int FullLevels[27] = {3, 3, 2, 2, 3, 2, 1, 1, 3, 2, 3, 2, 1, 1, 1, 1, 2, 2, 1, 1, 2, 1, 2, 1, 1, 1, 1};

// One level in its gameplay scene with every item at its last level.
LevelOutcome fullyUpgraded(int level) {
    state_tests::TempFolder folder;
    DinerRun run(state_tests::savedIn(folder.path()));
    for (const char* key : {"BurgerCola", "B_Cheese", "B_Fries", "SausageOlive", "B_Lettuce", "B_Tomato", "HotDog",
                            "LevelUpPopup", "BurnTutorial", "B_Bacon", "CTutorial", "B_Ketchup", "B_Onion",
                            "B_Pickles", "B_Ice"})
        run.prefs().setInt(key, 1);
    run.prefs().setInt("City1BurnProof", 1);
    // The level map's hand-over, from the store screen's level table.
    LevelOutcome out;
    if (!run.d().loadScene("City1Store")) return out;
    run.d().step(2);
    auto* map = run.d().find(DinerRun::Map)->get<fk::_LevelManager>();
    for (int id = 1; id <= 27; ++id) fk::MyConstants::IngredientCount[id] = FullLevels[id - 1];
    fk::MyConstants::CurrentWorld = "City1";
    fk::MyConstants::CurrentLevel = level;
    fk::MyConstants::currentWorldLEevelCount = level;
    fk::MyConstants::TargetCoins = map->levelinfo.at(static_cast<size_t>(level - 1)).TargetCoins;
    if (!run.d().loadScene("City1GamePlay")) return out;
    run.play(out);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    int levels = 40;
    bool full = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--levels") && i + 1 < argc) levels = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--no-full")) full = false;
        else {
            std::fprintf(stderr, "usage: diner_balance [--levels N] [--no-full]\n");
            return 2;
        }
    }
    eng::setLogQuiet(true);
    state_tests::TempFolder folder;
    DinerRun run(state_tests::savedIn(folder.path()));
    std::vector<LevelOutcome> outcomes = run.run(levels);
    std::printf("| Level | Play | Target | Coins | Stars | Customers lost | 3 stars | Lessons | Bought before | Wallet after | 3 stars fully upgraded |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const LevelOutcome& o : outcomes) {
        std::string bought;
        for (const auto& b : o.bought) bought += (bought.empty() ? "" : " ") + b;
        std::string lessons;
        for (const auto& k : o.lessons) lessons += (lessons.empty() ? "" : " ") + k;
        std::string best = "-";
        if (full && o.stars < 3) {
            bool last = true;
            for (const LevelOutcome& later : outcomes) last = last && !(later.level == o.level && later.attempt > o.attempt);
            if (last) {
                LevelOutcome f = fullyUpgraded(o.level);
                best = std::to_string(f.coins) + " coins, " + std::to_string(f.stars) + (f.stars == 3 ? " (yes)" : " (no)");
            }
        }
        std::printf("| %d | %d | %d | %d | %d | %d of %d | %s | %s | %s | %d | %s |\n", o.level, o.attempt, o.target, o.coins,
                    o.stars, o.lost, o.customers, o.stars == 3 ? "yes" : "no", lessons.empty() ? "-" : lessons.c_str(), bought.empty() ? "-" : bought.c_str(),
                    o.wallet, best.c_str());
        std::fflush(stdout);
    }
    if (!run.error.empty()) std::printf("\nThe run stopped: %s\n", run.error.c_str());
    return run.error.empty() ? 0 : 1;
}
