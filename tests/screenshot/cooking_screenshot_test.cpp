// The Burger Diner's grill and sausage stations in a real window (under Xvfb in
// CI): a burnt, a cooked and a cooking patty on the grill, its last slot under
// its cover, a sausage in the warmer and one on the rack.
#include <gtest/gtest.h>

#include <cmath>

#include "kitchen/cooking_script.hpp"
#include "kitchen/tap_ingredients_raw.hpp"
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

void run(Engine& e, double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) e.step();
}

void tapBox(const char* path) { findPath(path)->get<fk::_TapIngredientsRaw>()->OnMouseDown(); }

fk::_CookingScript* itemIn(const std::string& holder) {
    Object* h = findPath(holder);
    for (size_t i = 0; h && i < h->childCount(); ++i)
        if (auto* item = h->child(i)->get<fk::_CookingScript>(); item && !h->child(i)->destroyPending()) return item;
    return nullptr;
}

}  // namespace

TEST(CookingScreenshot, ShowsTheGrillAndTheSausageStation) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard guard;
    ShotRequest r = levelShot("City1", 20, 200, "");
    fk::MyConstants::IngredientCount[1] = 1;   // three grill slots
    fk::MyConstants::IngredientCount[21] = 2;  // three warmer spots

    bool burnt = false, cooked = false, cooking = false, warmed = false;
    r.png = "burger_grill.png";
    r.seconds = 0.3;
    r.prepare = [&](Engine& e) {
        // No lesson in the picture.
        for (const char* key : {"B_Bacon", "BurnTutorial", "HotDog", "B_Ketchup", "CTutorial"})
            e.prefs().setInt(key, 1);
        run(e, 4.2);  // play opens
        tapBox("/PattyBox");
        tapBox("/SausageBox");
        run(e, 10);
        if (auto* sausage = itemIn("/SausageBox/SausageSlots/S1")) sausage->OnMouseDown();  // no tray: the warmer
        run(e, 14);                                                                         // the first patty burns
        tapBox("/PattyBox");
        tapBox("/SausageBox");
        run(e, 8.5);
        tapBox("/PattyBox");
        run(e, 3);
        fk::_CookingScript* g1 = itemIn("/PattyBox/GrillSlots/G1");
        fk::_CookingScript* g2 = itemIn("/PattyBox/GrillSlots/G2");
        fk::_CookingScript* g3 = itemIn("/PattyBox/GrillSlots/G3");
        burnt = g1 && g1->isburn;
        cooked = g2 && g2->isCooked && !g2->isburn;
        cooking = g3 && !g3->isCooked;
        warmed = itemIn("/SausageBox/Warmer/W1") != nullptr;
    };
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    EXPECT_TRUE(burnt && cooked && cooking && warmed);

    // 1280 x 720 over 19.2 x 10.8 units, the world origin at the centre.
    auto at = [&](float x, float y) {
        return shot.at(static_cast<int>(640 + x * 1280 / 19.2f), static_cast<int>(360 - y * 720 / 10.8f));
    };
    const Capture::Pixel cover = at(-4.2f, -3.8f);  // G4's grey cover
    EXPECT_TRUE(near(cover, {0x8a, 0x8a, 0x8a}, 12)) << describe(cover);
    const Capture::Pixel burntPatty = at(-7.8f, -3.8f);
    EXPECT_LT(burntPatty.r + burntPatty.g + burntPatty.b, 3 * 110)
        << "the burnt patty is dark: " << describe(burntPatty);
}
