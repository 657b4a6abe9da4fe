// A new player's whole run of one world, as a person plays it: the game starts
// at its splash on a fresh device, the main menu's Play, the globe's card of
// the world, then for every level the kitchen store (upgrades bought only with
// what the run has earned), the level map's next level and its start pop-up,
// the level played by taps (the world's TapPlayer), the result and its Next back
// to the store screen. A lost level is played again, up to a limit. What
// differs between the worlds is in their WorldRoute.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <set>

#include "kitchen/game_manager.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/net/reachability.hpp"
#include "platform/sound/mixer.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"
#include "state/world_data_managers.hpp"
#include "stores/world_kitchen_stores.hpp"

namespace scenario_tests {

struct LevelOutcome {
    int level = 0;
    int attempt = 1;  // 1 for the first play
    int target = 0;
    int coins = 0;     // the level's coin total (dishes, desserts and tips)
    int customers = 0;
    int lost = 0;      // customers who left without being served whole
    int stars = 0;     // 0: lost
    int binned = 0;
    int wallet = 0;    // coins in the wallet after the level
    std::vector<std::string> bought;  // upgrades bought before it ("Grill 1")
    std::set<std::string> lessons;    // lessons shown in it
    bool finished = false;            // the result screen came up
};

// A player who only taps, one tap per move.
struct TapPlayer {
    virtual ~TapPlayer() = default;
    virtual bool move() = 0;  // false: nothing worth a tap now
    int binned = 0;
    std::set<std::string> lessonsShown;  // keys of the lessons met
};

class WorldRun;

struct WorldRoute {
    std::string city;       // "City1": its scenes are "City1Store" and "City1GamePlay"
    std::string globeSlot;  // the world's slot on the globe
    std::function<fk::WorldStoreManager*()> store;
    std::vector<int> shopOrder;           // store positions, the most wanted first
    const char* burnProofKey = nullptr;   // a burn-proof switch, turned on once bought
    std::function<void(WorldRun&, std::vector<std::string>& bought)> extraShopping;  // after the upgrades
    std::function<std::unique_ptr<TapPlayer>(eng::TestDriver&)> player;
    std::vector<std::string> lessonKeys;  // every lesson's preference key
    std::vector<int> fullLevels;          // TotalUpdates of the store's items, in id order
    // Files the device holds before the first start (a world bought earlier, or a
    // player who can buy it); may be empty.
    std::function<void(WorldRun&)> device;
    // What the player does on the world's globe card to enter it (buys it); may be empty.
    std::function<bool(WorldRun&)> unlock;
};

// The globe's world status list of a device on which the worlds in `bought`
// (globe slots) are bought and every other is locked.
inline void writeBoughtWorlds(const std::filesystem::path& saves, const std::set<int>& bought) {
    std::ofstream out(saves / "GamePlayStatus.dat");
    out << "<item>";
    for (int slot = 0; slot < 11; ++slot) out << "<StatusData Status=\"" << (bought.count(slot) ? "BOUGHT" : "LOCK") << "\"/>";
    out << "</item>";
}

class WorldRun {
public:
    const WorldRoute route;
    const std::string Map, Store;  // the level map and kitchen store pop-ups

    WorldRun(WorldRoute r, eng::DriverOptions options)
        : route(std::move(r)), Map("/Canvas/" + route.city + "LevelPopup"), Store("/Canvas/" + route.city + "StorePopup") {
        eng::setMixer(nullptr);
        eng::setReachabilityOverride(true);
        fk::MyConstants::reset();
        driver_ = std::make_unique<eng::TestDriver>(std::move(options));
        prefs().setInt("showConsent", 1);  // the consent question answered at install
        prefs().setInt("setConsent", 1);
        if (route.device) route.device(*this);
    }
    ~WorldRun() {
        driver_.reset();
        eng::setReachabilityOverride(std::nullopt);
        fk::MyConstants::reset();
    }

    eng::TestDriver& d() { return *driver_; }
    eng::Prefs& prefs() { return driver_->engine().prefs(); }
    std::string scene() { return driver_->engine().scenes().activeName(); }
    std::string error;  // why the run stopped, when it did

    // Frames with a moment of real time for the background loader.
    bool stepUntil(const std::function<bool()>& condition, int frames = 6000) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            driver_->step();
            if (driver_->engine().scenes().loadPending() || i % 8 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return condition();
    }
    bool click(const std::string& path) {
        eng::Object* o = driver_->find(path);
        auto* b = o ? o->get<eng::Button>() : nullptr;
        if (!b || !o->activeInHierarchy() || !b->isInteractable()) return false;
        b->click();
        driver_->step();
        return true;
    }
    bool fail(const std::string& why) {
        error = why;
        return false;
    }

    std::string storeScene() const { return route.city + "Store"; }
    std::string playScene() const { return route.city + "GamePlay"; }

    // From the splash to the world's store screen.
    bool toStoreScreen() {
        if (!driver_->loadScene("Splash")) return fail("no splash");
        if (!stepUntil([&] { return scene() == "mainmeny"; })) return fail("the splash never left");
        driver_->step(2);
        // The day's login reward, when it shows, is taken and its panel closed.
        for (int i = 0; i < 300 && driver_->active("/DailyRewards/Panel"); ++i) {
            click("/DailyRewards/Panel/Window/Close");
            driver_->advance(0.1);
        }
        if (!driver_->tap("/Canvas/PlayButton")) return fail("no Play on the main menu");
        if (!stepUntil([&] { return scene() == "Selection"; })) return fail("no globe");
        driver_->step(2);
        if (!download()) return false;
        if (!driver_->tap(route.globeSlot)) return fail("no " + route.city + " on the globe");
        if (route.unlock && !route.unlock(*this)) return fail("could not buy " + route.city + " on its card");
        if (!click("/Canvas/WorldCard/Panel/PlayButton")) return fail("no Play on the world card");
        if (!stepUntil([&] { return scene() == storeScene(); })) return fail("no store screen");
        driver_->step(2);
        return true;
    }

    // A world delivered as a content package is downloaded on the globe first
    // (from the build's own package folder, the default content address).
    bool download() {
        const std::string row = route.city == "City2"   ? "/Canvas/Downloads/SportsDownload"
                                : route.city == "City4" ? "/Canvas/Downloads/BakeryDownload"
                                : route.city == "City3" ? "/Canvas/Downloads/GourmetDownload"
                                                        : "";
        if (row.empty()) return true;
        eng::Object* button = driver_->find(row + "/DownloadButton");
        if (!button) return fail("no download button for " + route.city);
        auto loaded = [&] {
            auto* b = button->get<eng::Button>();
            eng::Object* status = driver_->find(row + "/Status");
            return !(b->interactable && button->activeSelf()) && status && status->get<eng::Text>()->text.empty();
        };
        if (!loaded() && !click(row + "/DownloadButton")) return fail("the download of " + route.city + " is not offered");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!loaded()) {
            if (std::chrono::steady_clock::now() > end) return fail("the download of " + route.city + " never finished");
            driver_->step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Buys what the wallet allows, in the order a player would care for them.
    std::vector<std::string> shop() {
        std::vector<std::string> bought;
        fk::WorldStoreManager* store = route.store();
        auto* wallet = fk::CurrencyController::_currencyController.get();
        if (!store || !wallet) return bought;
        // Opens the kitchen store when the screen did not.
        if (eng::Object* popup = driver_->find(Store); popup && popup->localScale().x < 0.5f) {
            click("/Canvas/KitchenStoreButton");
            driver_->advance(0.6);
        }
        const int opened = fk::MyConstants::currentWorldLEevelCount;
        for (bool more = true; more;) {
            more = false;
            for (int pos : route.shopOrder) {
                if (pos >= static_cast<int>(store->storeItems.size())) continue;
                fk::StoreItem& item = store->storeItems[static_cast<size_t>(pos)];
                const int id = pos + 1;
                const int level = fk::MyConstants::IngredientCount[id];
                if (level >= item.TotalUpdates || !item.prefabObj) continue;
                if (item.prefabObj->UnlockAt > opened) continue;
                const int cost = item.upgradeCost.at(static_cast<size_t>(level));
                const int gems = item.RequiredGems.at(static_cast<size_t>(level));
                if (wallet->TotalCurrency() < cost || wallet->TotalGems() < gems) continue;
                const std::string items = Store + "/Kitchen/Viewport/Content/Buttons/Item";
                click(Store + (item.itemType == fk::StoreItem::ItemType::Food         ? "/TabFood"
                                            : item.itemType == fk::StoreItem::ItemType::Appliances ? "/TabAppliances"
                                                                                                    : "/TabOther"));
                if (!click(items + std::to_string(pos))) continue;
                if (!click(Store + "/Detail/Upgrade")) continue;
                driver_->advance(0.6);
                if (fk::MyConstants::IngredientCount[id] == level + 1) {
                    bought.push_back(std::to_string(id) + ":" + std::to_string(level + 1));
                    // A burn-proof station is switched on once bought.
                    if (item.SequenceUpdateType.at(static_cast<size_t>(level)) == fk::StoreItem::SequenceType::Special &&
                        route.burnProofKey && prefs().getInt(route.burnProofKey, 0) == 0)
                        click(Store + "/Detail/SpecialTag/Switch");
                    more = true;
                    break;  // the richest choice first again
                }
            }
        }
        if (route.extraShopping) route.extraShopping(*this, bought);
        click(Store + "/Close");
        driver_->advance(0.6);
        return bought;
    }

    // The newest level from the map, to its gameplay scene.
    bool startNextLevel() {
        if (!click(Map + "/Map/NextButton")) return fail("no Next on the level map");
        if (!click(Map + "/TargetPopup/Panel/PlayButton")) return fail("no Play on the target pop-up");
        if (!stepUntil([&] { return scene() == playScene(); })) return fail("the level did not load");
        driver_->step(2);
        return true;
    }

    // Plays the open level by taps until its result; fills the outcome.
    bool play(LevelOutcome& out) {
        const std::string won = "/LevelResult/Canvas/WonPopup";
        const std::string levelUp = "/LevelResult/Canvas/LevelUpPopup";
        std::unique_ptr<TapPlayer> player = route.player(*driver_);
        out.level = fk::MyConstants::CurrentLevel;
        out.target = fk::MyConstants::TargetCoins;
        const double giveUp = driver_->engine().time.time + 400;
        while (!driver_->active(won) && driver_->engine().time.time < giveUp) {
            if (driver_->active(levelUp)) {
                driver_->advance(1.1);
                click(levelUp + "/Panel/OkButton");
                continue;
            }
            if (!player->move()) driver_->advance(0.25);
            driver_->step(3);
        }
        fk::_GameManager* g = eng::findFirst<fk::_GameManager>();
        if (!g) return fail("no level controller");
        out.coins = g->TotalCoin();
        out.customers = g->noOfCustomer;
        out.lost = g->noOfCustomer - g->customerServed;
        out.binned = player->binned;
        out.lessons = player->lessonsShown;
        const double r = out.target > 0 ? static_cast<double>(out.coins) / out.target : 0;
        out.stars = r >= 1.5 ? 3 : r >= 1.25 ? 2 : r >= 1 ? 1 : 0;
        out.finished = driver_->active(won);
        if (!out.finished) return fail("level " + std::to_string(out.level) + " never reached its result");
        // The counters of the result run up; a level-up pop-up may still want its OK.
        for (int i = 0; i < 80 && !nextUsable(); ++i) {
            if (driver_->active(levelUp)) click(levelUp + "/Panel/OkButton");
            driver_->advance(0.25);
        }
        return true;
    }

    bool nextUsable() {
        eng::Object* next = driver_->find("/LevelResult/Canvas/WonPopup/NextButton");
        auto* b = next ? next->get<eng::Button>() : nullptr;
        return b && next->activeInHierarchy() && b->isInteractable();
    }

    bool backToStore() {
        if (!click("/LevelResult/Canvas/WonPopup/NextButton")) {
            eng::Object* next = driver_->find("/LevelResult/Canvas/WonPopup/NextButton");
            auto* b = next ? next->get<eng::Button>() : nullptr;
            return fail(std::string("no Next on the result (") + (next && next->activeInHierarchy() ? "shown" : "hidden") +
                        (b && b->isInteractable() ? ", usable" : ", not usable") + ", time scale " +
                        std::to_string(driver_->engine().time.timeScale) + ")");
        }
        if (!stepUntil([&] { return scene() == storeScene(); })) return fail("the store screen did not load");
        driver_->step(2);
        return true;
    }

    // Levels 1 to `last` in order; a lost level is played again up to `tries` times.
    std::vector<LevelOutcome> run(int last, int tries = 3,
                                  const std::function<void(const LevelOutcome&)>& each = {}) {
        std::vector<LevelOutcome> outcomes;
        if (!toStoreScreen()) return outcomes;
        for (int level = 1; level <= last; ++level) {
            for (int attempt = 1; attempt <= tries; ++attempt) {
                LevelOutcome out;
                out.attempt = attempt;
                out.bought = shop();
                if (!startNextLevel()) return outcomes;
                if (fk::MyConstants::CurrentLevel != level) {
                    fail("the map offered level " + std::to_string(fk::MyConstants::CurrentLevel));
                    return outcomes;
                }
                const bool played = play(out);
                if (auto* wallet = fk::CurrencyController::_currencyController.get()) out.wallet = wallet->TotalCurrency();
                outcomes.push_back(out);
                if (each) each(out);
                if (!played || !backToStore()) return outcomes;
                if (out.stars > 0) break;
            }
            if (outcomes.back().stars == 0) {
                fail("level " + std::to_string(level) + " lost " + std::to_string(tries) + " times");
                return outcomes;
            }
        }
        return outcomes;
    }

private:
    std::unique_ptr<eng::TestDriver> driver_;
};

// A whole run of `last` levels: every play reached its result, the last level
// was passed, each level's first play met exactly the lesson `lessonAt` gives
// its level (the burn lesson aside: it shows only if a part burnt), and the
// level-up lesson never showed.
inline void expectEveryLevelPassed(const WorldRun& run, const std::vector<LevelOutcome>& outcomes,
                                   const std::map<int, std::string>& lessonAt, int last = 40) {
    EXPECT_EQ(run.error, "");
    int passed = 0;
    for (const LevelOutcome& o : outcomes) {
        SCOPED_TRACE(testing::Message() << "level " << o.level << " play " << o.attempt);
        EXPECT_TRUE(o.finished);
        if (o.stars > 0) passed = o.level;
        EXPECT_EQ(o.lessons.count("LevelUpPopup"), 0u);
        if (o.attempt > 1) continue;
        std::set<std::string> expected;
        if (auto it = lessonAt.find(o.level); it != lessonAt.end()) expected.insert(it->second);
        std::set<std::string> shown = o.lessons;
        shown.erase("BurnTutorial");
        EXPECT_EQ(shown, expected);
    }
    EXPECT_EQ(passed, last) << "the last level passed";
}

}  // namespace scenario_tests
