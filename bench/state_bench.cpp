// Costs of the level spine: one frame of the fixture level with six customers
// seated, and one wallet save.
#include <benchmark/benchmark.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game_register.hpp"
#include "kitchen/game_manager.hpp"
#include "platform/core/log.hpp"
#include "platform/headless/test_driver.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"

namespace {

// Both benchmarks build a headless driver from these options and do their set-up before the timed
// loop, so the loops measure one driver step and one SaveDetails call. The level benchmark feeds
// an edited copy of the fixture scene to the engine under a new name, then steps until all six
// seats are taken. World and level live in the static MyConstants, so that benchmark resets them
// before setting its own and again after its timed loop. Registration runs here because scene
// loading and component creation come after it.
eng::DriverOptions options() {
    fk::registerGameTypes();
    eng::setLogQuiet(true);
    eng::DriverOptions o;
    o.contentDir = FK_CONTENT_DIR;
    o.assetRoots = {FK_GENERATED_DIR};
    return o;
}

// The fixture kitchen widened to six seats, each with its bubble and bar.
std::string sixSeatFixture() {
    std::ifstream in(std::string(FK_CONTENT_DIR) + "/scenes/LevelFixture.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json scene = nlohmann::json::parse(text.str());
    nlohmann::json* seats = nullptr;
    nlohmann::json* hud = nullptr;
    nlohmann::json* manager = nullptr;
    // The three pointers aim at values inside scene, so whatever is pushed through them ends up in
    // the text that dump returns.
    for (auto& o : scene["objects"]) {
        if (o["name"] == "Seats") seats = &o["children"];
        if (o["name"] == "HUD") hud = &o["children"];
        if (o["name"] == "LevelController") manager = &o["components"][0];
    }
    nlohmann::json bubble, bar;
    for (auto& o : *hud) {
        if (o["name"] == "Bubble0") bubble = o;
        if (o["name"] == "Bar0") bar = o;
    }
    // Numbering goes on from 3, as the fixture already has seats 0 to 2.
    for (int i = 3; i < 6; ++i) {
        nlohmann::json seat = (*seats)[0];
        seat["name"] = "Seat" + std::to_string(i);
        // The new seats stand 3 units apart: i = 3 gives x = -4.5, i = 4 gives -1.5 and i = 5
        // gives 1.5.
        seat["position"] = {-7.5 + 3.0 * i - 6.0, -0.2, 0};
        seats->push_back(seat);
        // bubble and bar are copies held outside the scene, so renaming them for each seat leaves
        // Bubble0 and Bar0 as they were.
        bubble["name"] = "Bubble" + std::to_string(i);
        hud->push_back(bubble);
        bar["name"] = "Bar" + std::to_string(i);
        hud->push_back(bar);
        (*manager)["Holders"].push_back("/Seats/Seat" + std::to_string(i));
        (*manager)["popups"].push_back("/HUD/Bubble" + std::to_string(i));
        (*manager)["bars"].push_back("/HUD/Bar" + std::to_string(i));
    }
    return scene.dump();
}

void BM_LevelFrameWithSixSeatedCustomers(benchmark::State& state) {
    eng::TestDriver driver(options());
    driver.engine().scenes().addSceneSource("LevelFixtureSixSeats", sixSeatFixture());
    fk::MyConstants::reset();
    fk::MyConstants::CurrentWorld = "City1";
    fk::MyConstants::CurrentLevel = 3;  // Hard, six entries: a customer every 3 s
    if (!driver.loadScene("LevelFixtureSixSeats")) {
        state.SkipWithError("the six-seat fixture did not load");
        return;
    }
    auto& gm = *driver.find("/LevelController")->get<fk::_GameManager>();
    // Three of each template, so six can sit at once.
    for (int i = 0; i < 3; ++i)
        gm.customers.insert(gm.customers.end(), gm.CustomersPrefab.begin(), gm.CustomersPrefab.end());
    gm.noOfCustomer = 6;
    gm.invoke("StartGame", 4);
    driver.stepUntil([&] { return gm.Activecustomers.size() == 6; }, 60 * 60);
    // A level with fewer customers would give a lower frame cost under the same name, so the run
    // is skipped instead of timed.
    if (gm.Activecustomers.size() != 6) {
        state.SkipWithError("six customers were not seated");
        return;
    }
    for (auto _ : state) driver.step();
    fk::MyConstants::reset();
}
BENCHMARK(BM_LevelFrameWithSixSeatedCustomers)->Unit(benchmark::kMicrosecond);

void BM_WalletSave(benchmark::State& state) {
    eng::TestDriver driver(options());
    auto* wallet = eng::createObject("Wallet")->add<fk::CurrencyController>();
    driver.step();
    wallet->UpdateCoinxP(1234, 40);
    for (auto _ : state) wallet->SaveDetails();
}
BENCHMARK(BM_WalletSave)->Unit(benchmark::kMicrosecond);

}  // namespace
