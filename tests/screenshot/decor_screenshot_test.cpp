// The Burger Diner's decor in a real window (under Xvfb in CI): the kitchen
// store's Decor tab with the entrance sign chosen, and the sign's card over the
// diner with the bonus bars; the pictures go to docs/screenshots.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"
#include "screenshot_support.hpp"
#include "state/my_constants.hpp"
#include "state/state_test_support.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

// The store's Decor tab on the entrance sign, its card opened over the diner
// when `card`; the chosen item's picture is on screen and drawn: its middle
// differs from the panel beside it.
void expectTheChosenDecorDrawn(const std::string& png, bool card) {
    Rect picture;
    ShotRequest r = dinerStore(png, 1000, 5, [card, &picture]() -> Routine {
        press("/Canvas/City1StorePopup/TabInterior");
        press("/Canvas/City1StorePopup/DecorList/Buttons/Item5");
        if (card) press("/Canvas/City1StorePopup/DecorList/Details");
        co_await seconds(0.5);
        picture = screenRect(card ? "/Canvas/City1KitchenInteriorPopup/ItemPopup/Picture"
                                  : "/Canvas/City1StorePopup/DecorList/Picture");
    });
    r.seconds = 1.2;
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    ASSERT_GT(picture.w, 0);
    ASSERT_LT(picture.x + picture.w, 1280.f);
    const Capture::Pixel middle = shot.at(static_cast<int>(picture.x + picture.w / 2), static_cast<int>(picture.y + picture.h / 2));
    const Capture::Pixel beside = shot.at(static_cast<int>(picture.x - 10), static_cast<int>(picture.y + picture.h / 2));
    EXPECT_FALSE(near(middle, beside, 12)) << describe(middle) << " " << describe(beside);
    keepForDocs(shot, png);
}

TEST(DecorScreenshot, TheDecorTabShowsTheChosenItemWithItsPriceAndBonus) {
    testing_support::registerTestTypes();
    expectTheChosenDecorDrawn("decor_list.png", false);
}

TEST(DecorScreenshot, TheItemCardStandsOverTheDinerWithTheBonusBars) {
    testing_support::registerTestTypes();
    expectTheChosenDecorDrawn("decor_card.png", true);
}

// An upgraded patty in play: its box in the level-1 look with the "new" badge
// over its corner, before the badge has been on screen for 2 seconds.
TEST(UpgradeBadgeScreenshot, AnUpgradedStationWearsItsNewBadge) {
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard guard;
    ShotRequest r = levelShot("City1", 2, 100, "upgrade-badge");
    fk::MyConstants::IngredientCount[2] = 1;
    fk::MyConstants::DirtyIngredients[2] = true;
    Rect badge;
    r.png = "upgrade_badge.png";
    r.seconds = 1.0;
    r.prepare = [&badge](Engine& e) {
        inEnglish();
        const Vec2 at = e.worldToScreen(findPath("/PattyBox/NewBadge2")->position().xy());
        badge = {at.x - 4, at.y - 4, 8, 8};
    };
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    const Capture::Pixel middle = shot.at(static_cast<int>(badge.x + 4), static_cast<int>(badge.y + 4));
    // The badge's blue square, not the counter under it.
    EXPECT_GT(middle.b, middle.r) << describe(middle);
    keepForDocs(shot, "upgrade_badge.png");
}

}  // namespace
