// A world's balance as the scripted player meets it (not a test). Plays a new
// player's run through the world's 40 levels (store, level map, level, result;
// upgrades bought only with earned coins) and prints per level its stars, coins
// and customers lost; then plays every level short of three stars once more
// with every kitchen item fully upgraded (and a burn-proof station on), to tell
// whether three stars are within reach at all.
//
//   world_balance [--world burger] [--levels N] [--no-full]
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "diner_run.hpp"
#include "platform/core/log.hpp"
#include "shell/level_manager.hpp"
#include "state/state_test_support.hpp"

namespace {

using namespace scenario_tests;

const std::map<std::string, WorldRoute (*)()> Worlds = {
    {"burger", burgerRoute},
};

// One level in its gameplay scene with every item at its last level.
LevelOutcome fullyUpgraded(const WorldRoute& route, int level) {
    state_tests::TempFolder folder;
    WorldRun run(route, state_tests::savedIn(folder.path()));
    for (const std::string& key : route.lessonKeys) run.prefs().setInt(key, 1);
    if (route.burnProofKey) run.prefs().setInt(route.burnProofKey, 1);
    // The level map's hand-over, from the store screen's level table.
    LevelOutcome out;
    if (!run.d().loadScene(run.storeScene())) return out;
    run.d().step(2);
    auto* map = run.d().find(run.Map)->get<fk::_LevelManager>();
    for (size_t id = 1; id <= route.fullLevels.size(); ++id) fk::MyConstants::IngredientCount[id] = route.fullLevels[id - 1];
    fk::MyConstants::CurrentWorld = route.city;
    fk::MyConstants::CurrentLevel = level;
    fk::MyConstants::currentWorldLEevelCount = level;
    fk::MyConstants::TargetCoins = map->levelinfo.at(static_cast<size_t>(level - 1)).TargetCoins;
    if (!run.d().loadScene(run.playScene())) return out;
    run.play(out);
    return out;
}

int usage() {
    std::fprintf(stderr, "usage: world_balance [--world");
    for (const auto& [name, route] : Worlds) std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, "] [--levels N] [--no-full]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int levels = 40;
    bool full = true;
    std::string world = "burger";
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--levels") && i + 1 < argc) levels = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--world") && i + 1 < argc) world = argv[++i];
        else if (!std::strcmp(argv[i], "--no-full")) full = false;
        else return usage();
    }
    auto found = Worlds.find(world);
    if (found == Worlds.end()) return usage();
    const WorldRoute route = found->second();
    eng::setLogQuiet(true);
    state_tests::TempFolder folder;
    WorldRun run(route, state_tests::savedIn(folder.path()));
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
                LevelOutcome f = fullyUpgraded(route, o.level);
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
