// The kill test: a tool, not part of ctest. It kills a saving game at random
// instants and checks that what the next start loads is a state the game
// passed through.
//
//   build/ci/tests/kill_test [trials, default 300] [seed, default 1]
//
// The game's side is a fixed, seeded run of wallet payments, level-ups and won
// levels, each saved as the game saves it, with frames in between (the
// preferences are written at the end of a frame). A reference run to the end
// gives every state the run passes through. Each trial runs the same game in
// a child process on a fresh save folder, kills it (SIGKILL) at a random
// instant, and then starts the game on what is left: the wallet and the world
// record it loads must be among the reference states (the states in memory
// at every file write and after every step, as a start loads them), and no
// save file may be set aside as unreadable.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/storage/atomic_file.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"
#include "state/world_data_managers.hpp"
#include "support/engine_test.hpp"

namespace fs = std::filesystem;
using namespace fk;

namespace {

constexpr int Steps = 120;

// level, target, xp, coins, gems; then the record's opened levels and stars.
using State = std::tuple<int, int, int, int, int, int, int>;

struct Game {
    eng::TestDriver driver;
    CurrencyController* wallet;
    DovaRureDataController* record;
    explicit Game(const fs::path& folder) : driver(options(folder)) {
        eng::Object* holder = eng::createObject("Progress");
        wallet = holder->add<CurrencyController>();
        record = holder->add<DovaRureDataController>();
        driver.step();
        record->LoadDetails();
    }
    static eng::DriverOptions options(const fs::path& folder) {
        eng::DriverOptions o = testing_support::gameContent();
        o.saveDir = folder;
        o.deviceTime = eng::DateTime{2024, 3, 9, 14, 30, 0, 0};
        return o;
    }
    State state() const {
        int stars = 0;
        for (int s : record->Levelstars) stars += s;
        return {wallet->CurrentExperienceLevel, wallet->TargetExperienceLevel, wallet->Totalxp(),
                wallet->TotalCurrency(), wallet->TotalGems(), record->levelCount, stars};
    }
};

// What the next start makes of a state on disk: the load applies the
// level-up rule once.
State loadedFrom(State s) {
    auto& [level, target, xp, coins, gems, levels, stars] = s;
    if (xp >= target) {
        xp -= target;
        coins += 50 * level;
        gems += level >= 20 ? 6 : level / 5 + 3;
        target += 25 * level;
        level += 1;
    }
    return s;
}

// The run; `seen` gets the state in memory at every write of a file and
// after every step, as the next start would load it.
void play(const fs::path& folder, unsigned seed, std::set<State>* seen) {
    Game game(folder);
    std::mt19937 random(seed);
    if (seen) {
        seen->insert(loadedFrom(game.state()));
        eng::observeAtomicWrites([&](const fs::path&) { seen->insert(loadedFrom(game.state())); });
    }
    for (int step = 0; step < Steps; ++step) {
        switch (random() % 4) {
            case 0: game.wallet->Updatexp(static_cast<int>(random() % 120)); break;
            case 1: game.wallet->UpdateCurrency(static_cast<int>(random() % 200)); break;
            case 2: game.wallet->UpdateCoinxP(static_cast<int>(random() % 50), static_cast<int>(random() % 60)); break;
            default:
                MyConstants::CurrentLevel = game.record->levelCount;
                game.record->UpdateDetail(1 + static_cast<int>(random() % 3));
                break;
        }
        if (seen) seen->insert(loadedFrom(game.state()));
        if (random() % 2) game.driver.step();
    }
    eng::observeAtomicWrites({});
}

bool everyFileReads(const fs::path& folder, std::string& why) {
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos) {
            why = "set aside: " + name;
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int trials = argc > 1 ? std::atoi(argv[1]) : 300;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
    testing_support::gameContent();  // registers the types
    eng::setLogQuiet(true);
    const fs::path base = fs::temp_directory_path() / ("fk-kill-" + std::to_string(::getpid()));
    fs::remove_all(base);

    std::set<State> reference;
    auto started = std::chrono::steady_clock::now();
    play(base / "reference", seed, &reference);
    const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::printf("kill test: %d steps, %zu states, a whole run takes %lld ms\n", Steps, reference.size(),
                static_cast<long long>(runTime.count() / 1000));

    std::mt19937 random(seed * 7919u + 1);
    int failures = 0, finished = 0;
    for (int trial = 0; trial < trials; ++trial) {
        const fs::path folder = base / ("trial-" + std::to_string(trial));
        fs::create_directories(folder);
        pid_t child = ::fork();
        if (child == 0) {
            play(folder, seed, nullptr);
            std::_Exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (runTime.count() + 1)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status)) ++finished;

        std::string why;
        State loaded;
        {
            Game restarted(folder);
            loaded = restarted.state();
        }
        if (!everyFileReads(folder, why)) {
        } else if (!reference.count(loaded)) {
            auto [l, t, x, c, g, n, s] = loaded;
            why = "loaded a state the game never had: level " + std::to_string(l) + ", target " + std::to_string(t) +
                  ", xp " + std::to_string(x) + ", coins " + std::to_string(c) + ", gems " + std::to_string(g) +
                  ", levels " + std::to_string(n) + ", stars " + std::to_string(s);
        }
        if (!why.empty()) {
            ++failures;
            std::printf("trial %d: %s (folder kept: %s)\n", trial, why.c_str(), folder.c_str());
        } else {
            fs::remove_all(folder);
        }
    }
    std::printf("kill test: %d trials, %d killed mid-run, %d failed\n", trials, trials - finished, failures);
    if (failures == 0) fs::remove_all(base);
    return failures == 0 ? 0 : 1;
}
