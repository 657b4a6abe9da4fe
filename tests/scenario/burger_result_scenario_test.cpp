// Burger Diner levels 1 to 3 played one after the other, each from its start
// pop-up to the result screen and on through Next, by a player who only taps
// at the real stations (bun basket, patty box and grill, cheese, cola machine,
// plates, cup, coins). The last customer ends each level; the experience level
// rises during level 1 (its pop-up first, then the result); every number on
// the result screen is checked against the coins the customers dropped, and
// afterwards the wallet, the world record, the achievement and task files and
// the event log hold the three levels.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "burger_player.hpp"
#include "platform/ui/controls.hpp"
#include "state/currency_controller.hpp"
#include "state/task_manager.hpp"
#include "state/world_data_managers.hpp"

using namespace kitchen_tests;

namespace {

const std::string Won = "/LevelResult/Canvas/WonPopup";
const std::string LevelUp = "/LevelResult/Canvas/LevelUpPopup";

struct Level {
    int number, target, bonus, dishes;
};

struct Played {
    int coins = 0;  // the money of every coin collected
    int customers = 0, colas = 0, burgers = 0;
    int roundedTip = 0;
    bool levelUpShown = false;
};

std::string row(WorldLevel& l, const std::string& name) { return l.text(Won + "/" + name + "Row/Value"); }

// Plays the open level by taps until its result is decided.
Played playToTheResult(WorldLevel& l) {
    BurgerPlayer player{l};
    Played out;
    // Every coin dropped, whether the player or the end of the level collects it.
    std::vector<eng::Ref<fk::coinTap>> seen;
    auto noteCoins = [&] {
        for (fk::coinTap* coin : eng::findAll<fk::coinTap>()) {
            bool known = false;
            for (const auto& r : seen) known = known || r.get() == coin;
            if (known) continue;
            seen.emplace_back(coin);
            out.coins += coin->money;
        }
    };
    const double giveUp = l.d.engine().time.time + 300;
    while (!l.d.active("/LevelResult/Canvas/Trans") && l.d.engine().time.time < giveUp) {
        noteCoins();
        if (!l.gm->EndGame && !player.move()) l.d.advance(0.25);
        noteCoins();
        l.d.step(3);
        if (l.d.active(LevelUp) && !out.levelUpShown) {
            out.levelUpShown = true;
            EXPECT_FALSE(l.d.active("/LevelResult/Canvas/Trans")) << "the level-up pop-up comes before the result";
            l.d.advance(1.1);
            EXPECT_EQ(l.text(LevelUp + "/Panel/Experience"), "You Have Reached Experience Level 3");
            EXPECT_EQ(l.text(LevelUp + "/Panel/Coins"), "100");
            EXPECT_EQ(l.text(LevelUp + "/Panel/Gems"), "3");
            l.d.find(LevelUp + "/Panel/OkButton")->get<eng::Button>()->click();
        }
    }
    EXPECT_TRUE(l.d.active("/LevelResult/Canvas/Trans")) << "the level never reached its result";
    out.customers = l.gm->customerServed;
    out.burgers = player.burgersServed;
    out.colas = player.colasServed;
    out.roundedTip = static_cast<int>(std::lrint(l.gm->tip));
    return out;
}

int starsFor(int total, int target) {
    const double r = static_cast<double>(total) / target;
    return r >= 1.5 ? 3 : r >= 1.25 ? 2 : 1;
}

pugi::xml_document xml(WorldLevel& l, const std::string& file) {
    pugi::xml_document doc;
    auto text = l.d.readSaveFile(file);
    EXPECT_TRUE(text) << file;
    if (text) {
        EXPECT_TRUE(doc.load_string(text->c_str())) << file;
    }
    return doc;
}

// The counter a "Task" record of an achievement or task file holds.
int counter(const pugi::xml_node& parent, const std::string& id) {
    for (pugi::xml_node t : parent.children("Task"))
        if (std::string(t.attribute("id").as_string()) == id) return t.child("CurrentCount").text().as_int();
    ADD_FAILURE() << "no record " << id;
    return -1;
}

TEST(BurgerResultScenario, LevelsOneToThreeFromTheStartPopUpToTheResultAndOn) {
    const std::vector<Level> levels{{1, 40, 50, 7}, {2, 70, 0, 7}, {3, 55, 0, 8}};
    WorldLevel l("City1", 1, 0, 40);
    // The stations' introductions are their own story; here they have been seen.
    for (const char* seen : {"BurgerCola", "B_Cheese"}) l.d.engine().prefs().setInt(seen, 1);

    int walletBefore = 0, expectedCoins = 0, customers = 0, colas = 0, burgers = 0, tips = 0;
    for (const Level& level : levels) {
        SCOPED_TRACE(level.number);
        fk::MyConstants::CurrentLevel = level.number;
        fk::MyConstants::TargetCoins = level.target;
        l.load("City1GamePlay");
        if (level.number == 1) {
            // The run's kept lists come from the globe, with the Burger Diner picked,
            // and its loading overlay from the splash.
            kitchen_tests::keepLoadingOverlay();
            eng::instantiate(*l.d.engine().scenes().templateRoot("AchievementCanvas"));
            l.d.step(2);
            fk::_TaskManager::_taskManager->LoadDetails();
            // Five points short of experience level 3, which pays 100 coins and 3 gems.
            fk::CurrencyController& wallet = *fk::CurrencyController::_currencyController;
            wallet.CurrentExperienceLevel = 2;
            wallet.TargetExperienceLevel = 75;
            wallet.Totalxp(70);
            wallet.SaveDetails();
        }
        fk::MyConstants::currentWorldLEevelCount = fk::DovaRureDataController::_dovaRureDataController->levelCount;
        EXPECT_EQ(fk::MyConstants::currentWorldLEevelCount, level.number) << "each level is the newest";
        EXPECT_TRUE(l.d.active("/HUD/StartPopUp"));
        l.d.advance(4.1);
        EXPECT_FALSE(l.d.active("/HUD/StartPopUp"));

        walletBefore = fk::CurrencyController::_currencyController->TotalCurrency();
        Played p = playToTheResult(l);
        EXPECT_EQ(p.customers, l.gm->noOfCustomer) << "everyone was served";
        EXPECT_EQ(p.burgers + p.colas, level.dishes) << "every dish came by taps";
        EXPECT_EQ(p.levelUpShown, level.number == 1);
        if (level.number == 1) walletBefore += 100;  // the level-up paid while the level ran
        l.d.advance(1.1);

        EXPECT_EQ(l.text(Won + "/Status"), "Level Completed");
        EXPECT_EQ(row(l, "Total"), std::to_string(p.coins));
        EXPECT_EQ(row(l, "Earned"), std::to_string(static_cast<int>(static_cast<float>(p.coins) - l.gm->tip)));
        EXPECT_EQ(row(l, "Tips"), std::to_string(static_cast<int>(l.gm->tip)));
        EXPECT_EQ(row(l, "Bonus"), std::to_string(level.bonus));
        EXPECT_EQ(row(l, "Served"), std::to_string(p.customers));
        EXPECT_EQ(row(l, "Lost"), "0");
        EXPECT_EQ(row(l, "Balance"), std::to_string(walletBefore + level.bonus + p.coins));
        EXPECT_EQ(fk::CurrencyController::_currencyController->TotalCurrency(), walletBefore + level.bonus + p.coins);
        const int stars = starsFor(p.coins, level.target);
        for (int s = 1; s <= 3; ++s) EXPECT_EQ(l.d.active(Won + "/BigStar" + std::to_string(s)), s <= stars);
        EXPECT_EQ(l.d.active("/LevelResult/Confetti"), p.coins > level.target);
        EXPECT_TRUE(l.d.active(Won + "/Coin2xButton"));

        expectedCoins = walletBefore + level.bonus + p.coins;
        customers += p.customers;
        colas += p.colas;
        burgers += p.burgers;
        tips += p.roundedTip;

        auto& next = *l.d.find(Won + "/NextButton")->get<eng::Button>();
        EXPECT_TRUE(next.interactable);
        next.click();
        EXPECT_EQ(fk::loading::_loading->SceneName, "City1Store") << "through the loading overlay";
        // The store screen is parsed on another thread: frames leave it a moment of real time.
        auto inTheStore = [&] {
            if (l.d.engine().scenes().activeName() == "City1Store") return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return false;
        };
        EXPECT_TRUE(l.d.stepUntil(inTheStore, 5000));
        EXPECT_EQ(fk::MyConstants::message, "ShowStore");
        fk::MyConstants::message.clear();
    }

    // The wallet: three levels' coins, level 1's first-clear bonus and the level-up.
    pugi::xml_document currency = xml(l, "Currency.dat");
    pugi::xml_node wallet = currency.child("item").child("Currency");
    EXPECT_EQ(wallet.attribute("TotalCurrency").as_int(), expectedCoins);
    EXPECT_EQ(wallet.attribute("TotalGems").as_int(), 3);
    EXPECT_EQ(wallet.attribute("CurrentExperienceLevel").as_int(), 3);

    // The Burger record: three levels won in turn, their best stars and the customers.
    pugi::xml_document progress = xml(l, "GamePlayData.dat");
    pugi::xml_node burger = progress.first_child().child("Burger").first_child();
    ASSERT_TRUE(burger);
    EXPECT_EQ(burger.attribute("LevelCount").as_int(), 4);
    EXPECT_EQ(burger.attribute("TotalCustomersServed").as_int(), customers);
    for (const Level& level : levels)
        EXPECT_GE(burger.attribute(("Level" + std::to_string(level.number)).c_str()).as_int(), 1) << level.number;
    EXPECT_EQ(burger.attribute("Level4").as_int(), 0);

    // Achievements: no burns, nobody lost, every dish and drink, the tips.
    l.d.advance(2);  // the delayed writers catch up
    pugi::xml_document achievements = xml(l, "Achivements.dat");
    pugi::xml_node a = achievements.first_child();
    EXPECT_EQ(counter(a, "2"), 3);
    EXPECT_EQ(counter(a, "19"), 3);
    EXPECT_EQ(counter(a, "4"), 3);
    EXPECT_EQ(counter(a, "6"), 3);
    EXPECT_EQ(counter(a, "24"), 0);
    EXPECT_EQ(counter(a, "8"), colas);
    EXPECT_EQ(counter(a, "9"), customers);
    EXPECT_EQ(counter(a, "16"), tips);
    EXPECT_EQ(counter(a, "23"), tips);
    EXPECT_EQ(counter(a, "25"), 0);

    // Tasks of the Burger Diner: colas from the cups; burgers towards the 50.
    pugi::xml_document tasks = xml(l, "Task.dat");
    pugi::xml_node city1;
    for (pugi::xml_node w : tasks.first_child().children("GamePlay"))
        if (std::string(w.attribute("name").as_string()) == "City1") city1 = w;
    ASSERT_TRUE(city1);
    EXPECT_EQ(counter(city1, "Task3"), colas);
    EXPECT_EQ(counter(city1, "Task2"), 10) << "completed at its target";
    EXPECT_EQ(counter(city1, "Task11"), burgers);

    // The event log, in order, for each level.
    auto log = l.d.readSaveFile("analytics.jsonl");
    ASSERT_TRUE(log);
    std::vector<std::string> lines;
    std::istringstream in(*log);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json e = nlohmann::json::parse(line);
        std::string text = e["service"].get<std::string>() + " " + e["name"].get<std::string>();
        if (e.contains("parameters"))
            for (auto& [key, value] : e["parameters"].items()) text += " " + key + "=" + value.get<std::string>();
        lines.push_back(text);
    }
    size_t at = 0;
    for (const Level& level : levels) {
        const std::string n = std::to_string(level.number);
        for (const std::string& expected :
             {"app BurgerGamePlay Start: Level" + n, "app LevelProgression Started=City1-Level" + n,
              "app Level_Complete" + n, "app LevelProgression Completed=City1-Level" + n,
              "custom LevelComplete-" + n}) {
            while (at < lines.size() && lines[at] != expected) ++at;
            EXPECT_LT(at, lines.size()) << "missing, or out of order: " << expected;
        }
    }
}

}  // namespace
