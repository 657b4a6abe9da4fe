// The Burger Diner's gameplay scene with its grill and sausage stations, every
// in-level tutorial already seen (unless a test wants one), opened for play,
// with helpers that find the slot items and the achievement and task lists.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kitchen/cooking_script.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/tap_ingredients_raw.hpp"
#include "kitchen/world_level.hpp"
#include "platform/storage/prefs.hpp"
#include "state/achivement_controller.hpp"
#include "state/task_manager.hpp"

namespace kitchen_tests {

inline constexpr const char* PattyBox = "/PattyBox";
inline constexpr const char* SausageBox = "/SausageBox";

inline std::string grillSlot(int n) { return "/PattyBox/GrillSlots/G" + std::to_string(n); }
inline std::string sausageSlot(int n) { return "/SausageBox/SausageSlots/S" + std::to_string(n); }
inline std::string warmer(int n) { return "/SausageBox/Warmer/W" + std::to_string(n); }

// Upgrade levels of the stations' kitchen items.
struct StationLevels {
    int grill = 0;         // item 1
    int patty = 0;         // item 2
    int sausageGrill = 0;  // item 11
    int sausage = 0;       // item 12
    int warmer = 0;        // item 21
    int plates = 2;        // item 18: all four burger plates in use
};

struct CookingLevel {
    WorldLevel l;

    // `unseen`: one tutorial key left to show.
    explicit CookingLevel(int level, StationLevels items = {}, bool burnProof = false, bool withLists = false,
                          int extraClients = 0, const std::string& unseen = "")
        : l("City1", level, extraClients) {
        fk::MyConstants::IngredientCount[1] = items.grill;
        fk::MyConstants::IngredientCount[2] = items.patty;
        fk::MyConstants::IngredientCount[11] = items.sausageGrill;
        fk::MyConstants::IngredientCount[12] = items.sausage;
        fk::MyConstants::IngredientCount[21] = items.warmer;
        fk::MyConstants::IngredientCount[18] = items.plates;
        for (const char* key :
             {"BurgerCola", "B_Cheese", "B_Fries", "SausageOlive", "B_Lettuce", "B_Tomato", "HotDog", "LevelUpPopup",
              "BurnTutorial", "B_Bacon", "CTutorial", "B_Ketchup", "B_Onion", "B_Pickles", "B_Ice"})
            if (key != unseen) l.d.engine().prefs().setInt(key, 1);
        if (burnProof) l.d.engine().prefs().setInt("City1BurnProof", 1);
        l.load("City1GamePlay");
        if (withLists) {
            // The run's kept lists come from the globe screen; here they join the level.
            eng::instantiate(*l.d.engine().scenes().templateRoot("AchievementCanvas"));
            l.d.step(2);
            fk::_TaskManager::_taskManager->LoadDetails();  // as the world's pick on the globe does
        }
        l.d.advance(4.0);  // the start pop-up has gone and play is open
    }

    eng::TestDriver& d() { return l.d; }
    fk::_GamePlayTutorial& tutorial() { return *l.d.find("/Tutorial")->get<fk::_GamePlayTutorial>(); }
    fk::_TapIngredientsRaw& box(const std::string& path) { return *l.d.find(path)->get<fk::_TapIngredientsRaw>(); }

    // The slot item sitting in a holder (slot or reserve holder), or null.
    fk::_CookingScript* itemIn(const std::string& holder) {
        eng::Object* h = l.d.find(holder);
        for (size_t i = 0; h && i < h->childCount(); ++i)
            if (auto* item = h->child(i)->get<fk::_CookingScript>(); item && !h->child(i)->destroyPending())
                return item;
        return nullptr;
    }
    std::string pathOf(const fk::_CookingScript& item) { return item.object().path(); }
    bool full(const std::string& holder) { return l.d.find(holder)->get<fk::HolderScript>()->isFull; }

    // A cooked part waiting in the holder (fails the test if there is none).
    fk::_CookingScript& cookedIn(const std::string& holder) {
        fk::_CookingScript* item = itemIn(holder);
        EXPECT_TRUE(item && item->isCooked) << holder;
        if (!item) throw std::runtime_error("no slot item in " + holder);
        return *item;
    }

    // Two taps on a slot item within the double-tap window.
    void doubleTap(const std::string& path) {
        l.d.tap(path);
        l.d.tap(path);
        l.d.step(2);
    }

    std::string sprite(const fk::_CookingScript& item) {
        return item.object().get<eng::SpriteRenderer>()->picture.name;
    }

    static fk::AchivementController& achievements() { return *fk::AchivementController::_achivementController; }
    static int achievement(int id) {
        auto& list = achievements().achivement;
        auto it = list.find(id);
        return it != list.end() && it->second ? it->second->currentcount : -1;
    }
    static fk::_TaskDetail* task(const std::string& id) {
        auto& list = fk::_TaskManager::_taskManager->task;
        auto it = list.find(id);
        return it != list.end() ? it->second.get() : nullptr;
    }
};

}  // namespace kitchen_tests
