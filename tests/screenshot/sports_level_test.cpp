// A Stadium Snacks level in a real window (under Xvfb in CI): level 30 with
// every kitchen item fully upgraded, its brat grill, toppings, soda fountain,
// popcorn machine, nachos with the cheese pot, lemon press, shirt printer, cap
// and scarf stations and the ice-cream tray in use; the picture goes to
// docs/screenshots.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/storage/prefs.hpp"
#include "screenshot_support.hpp"
#include "state/my_constants.hpp"
#include "state/state_test_support.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

// The stadium's top upgrade levels, by kitchen item id.
constexpr int TopLevel[28] = {0, 3, 3, 2, 1, 3, 2, 2, 2, 3, 2, 1, 2, 2, 2, 1, 1, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1};

TEST(SportsLevelScreenshot, ALateLevelInPlay) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard guard;
    ShotRequest r = levelShot("City2", 30, 245, "sports-level");
    for (int id = 1; id <= 27; ++id) fk::MyConstants::IngredientCount[id] = TopLevel[id];
    r.png = "sports_level.png";
    r.seconds = 14;  // the first fans are seated, the machines have run once
    r.prepare = [](Engine&) {
        inEnglish();
        // The player's taps, at the times a quick player makes them.
        // Play opens once the start pop-up has gone, about 4 s in.
        const char* taps[] = {"/RollBasket", "/RollBasket", "/BratBox", "/BratBox", "/PopcornMachine", "/ShirtPrinter",
                              "/ChipsBasket", "/ChipsBasket", "/CapBox", "/ScarfBox"};
        float at = 4.5f;
        for (const char* path : taps) {
            tapAt(at, path);
            at += 0.3f;
        }
        tapAt(10.5f, "/BratBox/BratSlots/R1/BratSlot(Clone)");
        tapAt(10.9f, "/Toppings/MustardBowl/Mustard");
        tapAt(11.3f, "/CheeseWarmer/Pot");
        tapAt(11.7f, "/Toppings/JalapenoBowl/Jalapeno");
        tapAt(12.1f, "/Toppings/CaramelBowl/Caramel");
        tapAt(12.5f, "/Toppings/IceBowl/Ice");
    };
    shootForDocs(r);
}

}  // namespace
