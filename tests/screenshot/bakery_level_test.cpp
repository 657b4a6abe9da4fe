// A Sweet Bakery level in a real window (under Xvfb in CI): level 18 in play,
// the kitchen upgraded part of the way, with a cake baking, another on a
// plate, croissants in their baskets, a glazed donut and the cups filled; the
// picture goes to docs/screenshots.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.hpp"
#include "screenshot_support.hpp"
#include "state/my_constants.hpp"
#include "state/state_test_support.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

TEST(BakeryLevelScreenshot, ALevelInPlay) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard guard;
    ShotRequest r = levelShot("City4", 18, 350, "bakery-level");
    fk::MyConstants::IngredientCount[1] = 1;   // two cake ovens
    fk::MyConstants::IngredientCount[3] = 2;   // three baskets, 12 s a batch
    fk::MyConstants::IngredientCount[4] = 2;   // two coffee cups
    fk::MyConstants::IngredientCount[7] = 1;   // three raw trays
    fk::MyConstants::IngredientCount[12] = 1;  // three cake plates
    fk::MyConstants::IngredientCount[19] = 1;  // three donut plates
    r.png = "bakery_level.png";
    r.seconds = 22;  // the first customers are seated, a cake on a plate, another baking
    r.prepare = [](Engine&) {
        inEnglish();
        // The player's taps, at the times a quick player makes them.
        // Play opens once the start pop-up has gone, about 4 s in.
        tapAt(4.4f, "/TinStack");
        tapAt(4.7f, "/Batters/VanillaBowl/Vanilla");
        tapAt(5.0f, "/RawTrays/R1");
        tapAt(5.4f, "/BreadOven");
        tapAt(5.8f, "/DonutBox");
        tapAt(6.1f, "/DonutToppings/GlazeBowl/Glaze");
        tapAt(6.4f, "/DonutToppings/SprinklesBowl/Sprinkles");
        tapAt(6.8f, "/TinStack");
        tapAt(7.1f, "/Batters/ChocolateBowl/Chocolate");
        tapAt(19.4f, "/Ovens/O1/Tray");
        tapAt(19.8f, "/RawTrays/R1");
        tapAt(20.3f, "/TinStack");
        tapAt(20.6f, "/Batters/LemonBowl/Lemon");
        tapAt(21.0f, "/CakeToppings/StrawberryBowl/Strawberries");
    };
    shootForDocs(r);
}

}  // namespace
