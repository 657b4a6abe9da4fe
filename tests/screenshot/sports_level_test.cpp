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
#include "platform/tween/tween.hpp"
#include "screenshot_support.hpp"
#include "state/my_constants.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

struct ConstantsGuard {
    ConstantsGuard() { fk::MyConstants::reset(); }
    ~ConstantsGuard() { fk::MyConstants::reset(); }
};

// The stadium's top upgrade levels, by kitchen item id.
constexpr int TopLevel[28] = {0, 3, 3, 2, 1, 3, 2, 2, 2, 3, 2, 1, 2, 2, 2, 1, 1, 2, 2, 1, 1, 1, 1, 2, 1, 1, 1, 1};

TEST(SportsLevelScreenshot, ALateLevelInPlay) {
    testing_support::registerTestTypes();
    ConstantsGuard guard;
    fk::MyConstants::CurrentWorld = "City2";
    fk::MyConstants::CurrentLevel = 30;
    fk::MyConstants::currentWorldLEevelCount = 30;
    fk::MyConstants::TargetCoins = 245;
    for (int id = 1; id <= 27; ++id) fk::MyConstants::IngredientCount[id] = TopLevel[id];
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.content.saveDir = freshSaves("sports-level");
    r.scene = "City2GamePlay";
    r.png = "sports_level.png";
    r.seconds = 14;  // the first fans are seated, the machines have run once
    r.prepare = [](Engine&) {
        inEnglish();
        // The player's taps, at the times a quick player makes them.
        auto tapAt = [](float seconds, std::string path) {
            // One timer object per tap: a second tween of one object would replace the first.
            eng::tween(createObject("TapTimer")).moveZ(1, seconds).onComplete([path] {
                if (Object* o = findPath(path))
                    for (const auto& b : o->behaviours()) b->onTap();
            });
        };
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
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    keepForDocs(shot, "sports_level.png");
}

}  // namespace
