// Costs of a Burger Diner level in its real scene: one frame at its busiest
// (every seat taken, every grill and sausage slot cooking), and a whole
// 180-second level played by a scripted player at the grill.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <ctime>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "game_register.hpp"
#include "kitchen/coin_tap.hpp"
#include "kitchen/cooking_script.hpp"
#include "kitchen/customer_order_controller.hpp"
#include "kitchen/game_manager.hpp"
#include "kitchen/level_clock.hpp"
#include "kitchen/order_manager.hpp"
#include "kitchen/tap_ingredients_raw.hpp"
#include "platform/core/log.hpp"
#include "platform/draw/draw_list.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/storage/prefs.hpp"
#include "state/my_constants.hpp"

namespace {

eng::DriverOptions options() {
    fk::registerGameTypes();
    eng::setLogQuiet(true);
    eng::DriverOptions o;
    o.contentDir = FK_CONTENT_DIR;
    o.assetRoots = {FK_GENERATED_DIR};
    return o;
}

const char* const TutorialKeys[] = {"BurgerCola", "B_Cheese",  "B_Fries",      "SausageOlive", "B_Lettuce",
                                    "B_Tomato",   "HotDog",    "LevelUpPopup", "BurnTutorial", "B_Bacon",
                                    "CTutorial",  "B_Ketchup", "B_Onion",      "B_Pickles",    "B_Ice"};

// The Burger Diner at `level`, every tutorial seen, `extra` more customers,
// kitchen items at the given upgrade levels.
bool loadBurgerLevel(eng::TestDriver& d, int level, int extra, const std::map<int, int>& upgrades = {}) {
    fk::MyConstants::reset();
    for (auto [id, upgrade] : upgrades) fk::MyConstants::IngredientCount[id] = upgrade;
    fk::MyConstants::CurrentWorld = "City1";
    fk::MyConstants::CurrentLevel = level;
    fk::MyConstants::currentWorldLEevelCount = level;
    fk::MyConstants::TargetCoins = 300;
    fk::MyConstants::ExtraClient = extra;
    for (const char* key : TutorialKeys) d.engine().prefs().setInt(key, 1);
    return d.loadScene("City1GamePlay");
}

void putPart(eng::TestDriver& d, fk::OrderManager& plate, const std::string& item) {
    eng::Object* copy = eng::instantiate(*d.engine().scenes().templateRoot(item), &plate.object());
    if (plate.AddIngredient(copy->get<fk::_IngredientDetail>())) plate.isEmpty = false;
}

std::vector<fk::_CookingScript*> slotItems(eng::TestDriver& d, const std::string& slots) {
    std::vector<fk::_CookingScript*> out;
    eng::Object* group = d.find(slots);
    for (size_t i = 0; group && i < group->childCount(); ++i) {
        eng::Object* slot = group->child(i);
        for (size_t k = 0; k < slot->childCount(); ++k)
            if (auto* item = slot->child(k)->get<fk::_CookingScript>(); item && !slot->child(k)->destroyPending())
                out.push_back(item);
    }
    return out;
}

// The level at its busiest: level 30 opens every station, the grills and the
// warmer fully upgraded, four customers seated for good, parts that never
// finish cooking in all eight slots, the clock held off.
bool busiestLevel(eng::TestDriver& d, benchmark::State& state) {
    if (!loadBurgerLevel(d, 30, 20, {{1, 3}, {11, 3}, {21, 2}})) {
        state.SkipWithError("City1GamePlay did not load");
        return false;
    }
    auto& gm = *d.find("/LevelController")->get<fk::_GameManager>();
    d.find("/LevelClock")->get<fk::CLock>()->totalGameTime = 1e7f;
    d.advance(4.0);
    for (const char* box : {"/PattyBox", "/SausageBox"}) {
        auto& dispenser = *d.find(box)->get<fk::_TapIngredientsRaw>();
        for (auto& slot : dispenser.holders)
            slot->get<fk::_IngredientDetail>()->Timer = {100000, 100000, 100000, 100000};
        for (size_t i = 0; i < dispenser.holders.size(); ++i) dispenser.OnMouseDown();
    }
    d.stepUntil([&] { return gm.Activecustomers.size() == 4; }, 60 * 120);
    if (gm.Activecustomers.size() != 4 ||
        slotItems(d, "/PattyBox/GrillSlots").size() + slotItems(d, "/SausageBox/SausageSlots").size() != 8) {
        state.SkipWithError("the level did not fill up");
        return false;
    }
    for (auto& c : gm.Activecustomers) c->CustomerPatience = 1e7f;
    return true;
}

// The whole headless frame: the game's behaviours and the engine's own systems.
void BM_BurgerBusiestFrame(benchmark::State& state) {
    eng::TestDriver d(options());
    if (!busiestLevel(d, state)) return;
    for (auto _ : state) d.step();
    fk::MyConstants::reset();
}
BENCHMARK(BM_BurgerBusiestFrame)->Unit(benchmark::kMicrosecond);

// The frame's draw list alone: the world pass (sorted sprites, masks,
// particles) and every UI canvas of that frame.
void BM_BurgerBusiestDrawList(benchmark::State& state) {
    eng::TestDriver d(options());
    if (!busiestLevel(d, state)) return;
    eng::DrawList list;
    for (auto _ : state) {
        eng::buildDrawList(d.engine(), list);
        benchmark::DoNotOptimize(list.batches().data());
    }
    size_t triangles = 0;
    for (const auto& b : list.batches()) triangles += b.indices.size() / 3;
    state.counters["batches"] = static_cast<double>(list.batches().size());
    state.counters["triangles"] = static_cast<double>(triangles);
    fk::MyConstants::reset();
}
BENCHMARK(BM_BurgerBusiestDrawList)->Unit(benchmark::kMicrosecond);

// The whole headless frame and its draw list, as a window's frame would have it.
void BM_BurgerBusiestFrameWithDrawList(benchmark::State& state) {
    eng::TestDriver d(options());
    if (!busiestLevel(d, state)) return;
    for (auto _ : state) {
        d.step();
        benchmark::DoNotOptimize(d.backend().drawList().batches().data());
    }
    fk::MyConstants::reset();
}
BENCHMARK(BM_BurgerBusiestFrameWithDrawList)->Unit(benchmark::kMicrosecond);

// The game logic of that frame alone: the per-frame steps of every game
// behaviour in the level (slots, dispensers, customers, plates, controller,
// clock, tutorial, windows), without the engine's systems.
void BM_BurgerBusiestFrameGameLogic(benchmark::State& state) {
    eng::TestDriver d(options());
    if (!busiestLevel(d, state)) return;
    std::vector<eng::Behaviour*> game;
    for (eng::Behaviour* b : eng::findAll<eng::Behaviour>(false))
        if (std::string_view(typeid(*b).name()).starts_with("N2fk")) game.push_back(b);
    for (auto _ : state) {
        for (eng::Behaviour* b : game)
            if (b->isActiveAndEnabled()) b->update();
        for (eng::Behaviour* b : game)
            if (b->isActiveAndEnabled()) b->lateUpdate();
    }
    state.counters["behaviours"] = static_cast<double>(game.size());
    fk::MyConstants::reset();
}
BENCHMARK(BM_BurgerBusiestFrameGameLogic)->Unit(benchmark::kMicrosecond);

// A scripted player: buns and colas put where they are missing, patties
// cooked and tapped onto the plates, full plates and cups offered to the
// customers (a burger nobody takes gets cheese, then goes in the bin), coins
// collected; twice a second of game time.
void playerMove(eng::TestDriver& d, fk::_GameManager& gm) {
    auto* box = d.find("/PattyBox")->get<fk::_TapIngredientsRaw>();
    box->OnMouseDown();
    for (fk::_CookingScript* patty : slotItems(d, "/PattyBox/GrillSlots")) {
        if (!patty->isCooked) continue;
        patty->OnMouseDown();                     // onto a plate, if one takes it
        if (patty->isburn) patty->OnMouseDown();  // burnt: the second tap bins it
    }
    for (const char* group : {"/Plates", "/ColaMachine/L0"}) {
        eng::Object* holders = d.find(group);
        for (size_t i = 0; holders && i < holders->childCount(); ++i) {
            auto* plate = holders->child(i)->get<fk::OrderManager>();
            if (!plate || !plate->object().activeInHierarchy() || !plate->acceptsItems()) continue;
            const bool burger = std::string(group) == "/Plates";
            if (burger && !plate->SearchIngredient(3)) putPart(d, *plate, "BurgerItem3");
            if (!burger && !plate->SearchIngredient(6)) putPart(d, *plate, "BurgerItem6");
            if (!burger) {
                plate->OnMouseDown();
                continue;
            }
            if (!plate->SearchIngredient(2)) continue;
            // A burger nobody wants gets cheese; a cheeseburger nobody wants goes in the bin.
            plate->OnMouseDown();
            if (plate->serving) continue;
            if (!plate->SearchIngredient(4)) {
                putPart(d, *plate, "BurgerItem4");
                plate->OnMouseDown();
            }
            if (!plate->serving) plate->GotoBin();
        }
    }
    for (auto& seat : gm.Holders)
        for (size_t i = 0; i < seat->childCount(); ++i)
            if (auto* coin = seat->child(i)->get<fk::coinTap>(); coin && !coin->tapped) coin->onTap();
}

// Level 3 loaded and started, outside the timing; nullptr when it did not load.
fk::_GameManager* startLevelUntimed(eng::TestDriver& d, benchmark::State& state) {
    state.PauseTiming();
    if (!loadBurgerLevel(d, 3, 12)) {
        state.SkipWithError("City1GamePlay did not load");
        return nullptr;
    }
    auto* gm = d.find("/LevelController")->get<fk::_GameManager>();
    d.advance(4.0);
    state.ResumeTiming();
    return gm;
}

// 180 s of play at 60 frames a second; the scene load is not timed.
void BM_Simulated180sBurgerLevel(benchmark::State& state) {
    eng::TestDriver d(options());
    int served = 0;
    for (auto _ : state) {
        fk::_GameManager* level = startLevelUntimed(d, state);
        if (!level) return;
        auto& gm = *level;
        while (!gm.EndGame) {
            d.step(30);
            playerMove(d, gm);
        }
        served = gm.customerServed;
    }
    state.counters["served"] = served;
    fk::MyConstants::reset();
}
BENCHMARK(BM_Simulated180sBurgerLevel)->Unit(benchmark::kMillisecond);

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Times this thread was taken off its core by the scheduler (not by waiting).
long preemptions() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nivcsw;
}

// The same level frame by frame with the saves on the machine's disk (run it
// with TMPDIR on a real disk; tmpfs hides the waits): the slowest single
// frame, since a save waiting for the disk would show there. On a shared
// machine the slowest frame is often one that the scheduler gave another
// process's thread; so also the slowest of the frames that kept their core
// throughout, and the most CPU that a frame took.
void BM_Simulated180sBurgerLevelWorstFrame(benchmark::State& state) {
    eng::TestDriver d(options());
    double worst = 0, worstKept = 0, worstCpu = 0, total = 0;
    int frames = 0, preempted = 0;
    for (auto _ : state) {
        fk::_GameManager* level = startLevelUntimed(d, state);
        if (!level) return;
        auto& gm = *level;
        while (!gm.EndGame) {
            for (int i = 0; i < 30 && !gm.EndGame; ++i) {
                const long p0 = preemptions();
                const double c0 = threadCpuMs();
                auto t0 = std::chrono::steady_clock::now();
                d.step();
                double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                worstCpu = std::max(worstCpu, threadCpuMs() - c0);
                if (preemptions() == p0)
                    worstKept = std::max(worstKept, ms);
                else
                    ++preempted;
                worst = std::max(worst, ms);
                total += ms;
                ++frames;
            }
            playerMove(d, gm);
        }
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["worst_kept_ms"] = worstKept;
    state.counters["worst_cpu_ms"] = worstCpu;
    state.counters["preempted"] = preempted;
    state.counters["mean_frame_ms"] = frames ? total / frames : 0;
    fk::MyConstants::reset();
}
BENCHMARK(BM_Simulated180sBurgerLevelWorstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
