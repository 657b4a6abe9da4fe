// Helpers of the scenario tests that start on a world's store screen: a button
// press that must find its button usable, the Burger Diner's lessons taken, and
// the store screen loaded with money in the wallet.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/headless/test_driver.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/ui/controls.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"

namespace scenario_tests {

// A click on the button at `path` (a failure when it is missing or not usable), then a frame.
inline void click(eng::TestDriver& d, const std::string& path) {
    eng::Object* o = d.find(path);
    ASSERT_TRUE(o) << path;
    auto* button = o->get<eng::Button>();
    ASSERT_TRUE(button && button->isInteractable()) << path;
    button->click();
    d.step();
}

// Every lesson of the Burger Diner's levels taken, and the other lessons named in `more`.
inline void dinerLessonsSeen(eng::TestDriver& d, std::initializer_list<const char*> more) {
    for (const char* key : {"BurgerCola", "B_Cheese", "B_Fries", "SausageOlive", "B_Lettuce", "B_Tomato", "HotDog",
                            "LevelUpPopup", "BurnTutorial", "B_Bacon", "CTutorial", "B_Ketchup", "B_Onion", "B_Pickles",
                            "B_Ice"})
        d.engine().prefs().setInt(key, 1);
    for (const char* key : more) d.engine().prefs().setInt(key, 1);
}

// The store screen `scene` of `world` loaded, with `coins` and `gems` in the wallet (saved).
inline fk::CurrencyController& openStoreScreen(eng::TestDriver& d, const char* world, const char* scene, int coins,
                                               int gems) {
    fk::MyConstants::CurrentWorld = world;
    EXPECT_TRUE(d.loadScene(scene));
    d.step(2);
    fk::CurrencyController& wallet = *fk::CurrencyController::_currencyController.get();
    wallet.TotalCurrency(coins);
    wallet.TotalGems(gems);
    wallet.SaveDetails();
    return wallet;
}

}  // namespace scenario_tests
