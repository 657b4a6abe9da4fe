// The Burger Diner's decor in a real window (under Xvfb in CI): the kitchen
// store's Decor tab with the entrance sign chosen, and the sign's card over the
// diner with the bonus bars; the pictures go to docs/screenshots.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/ui/ui.hpp"
#include "screenshot_support.hpp"
#include "state/currency_controller.hpp"
#include "state/my_constants.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

void press(const std::string& path) {
    Object* o = findPath(path);
    EXPECT_TRUE(o) << path;
    if (o) o->get<Button>()->click();
}

ShotRequest decorList(const std::string& png, bool card, Rect& picture) {
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.content.saveDir = freshSaves(png);
    r.scene = "City1Store";
    r.png = png;
    r.seconds = 1.2;
    r.prepare = [&picture, card](Engine& e) {
        inEnglish();
        for (const char* key : {"StoreTutorial", "StoreInteriorTutorial", "SelectionTutorialDone"})
            e.prefs().setInt(key, 1);
        fk::MyConstants::CurrentWorld = "City1";
        // Once the screen has started: money in the wallet, then the taps.
        Behaviour* screen = findPath("/StoreScreen")->behaviours().front().get();
        screen->startRoutine([](bool withCard, Rect* out) -> Routine {
            co_await seconds(0.2);
            if (fk::CurrencyController* wallet = fk::CurrencyController::_currencyController.get()) {
                wallet->TotalCurrency(1000);
                wallet->TotalGems(5);
            }
            press("/Canvas/KitchenStoreButton");
            press("/Canvas/City1StorePopup/TabInterior");
            press("/Canvas/City1StorePopup/DecorList/Buttons/Item5");
            if (withCard) press("/Canvas/City1StorePopup/DecorList/Details");
            co_await seconds(0.5);
            *out = screenRect(withCard ? "/Canvas/City1KitchenInteriorPopup/ItemPopup/Picture"
                                       : "/Canvas/City1StorePopup/DecorList/Picture");
        }(card, &picture));
    };
    return r;
}

TEST(DecorScreenshot, TheDecorTabShowsTheChosenItemWithItsPriceAndBonus) {
    testing_support::registerTestTypes();
    Rect picture;
    Shot shot = runScene(decorList("decor_list.png", false, picture));
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    // The chosen item's picture is on screen and drawn: its middle differs from the panel beside it.
    ASSERT_GT(picture.w, 0);
    ASSERT_LT(picture.x + picture.w, 1280.f);
    const Capture::Pixel middle = shot.at(static_cast<int>(picture.x + picture.w / 2), static_cast<int>(picture.y + picture.h / 2));
    const Capture::Pixel beside = shot.at(static_cast<int>(picture.x - 10), static_cast<int>(picture.y + picture.h / 2));
    EXPECT_FALSE(near(middle, beside, 12)) << describe(middle) << " " << describe(beside);
    keepForDocs(shot, "decor_list.png");
}

TEST(DecorScreenshot, TheItemCardStandsOverTheDinerWithTheBonusBars) {
    testing_support::registerTestTypes();
    Rect picture;
    Shot shot = runScene(decorList("decor_card.png", true, picture));
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    // The chosen item's picture is on screen and drawn: its middle differs from the panel beside it.
    ASSERT_GT(picture.w, 0);
    ASSERT_LT(picture.x + picture.w, 1280.f);
    const Capture::Pixel middle = shot.at(static_cast<int>(picture.x + picture.w / 2), static_cast<int>(picture.y + picture.h / 2));
    const Capture::Pixel beside = shot.at(static_cast<int>(picture.x - 10), static_cast<int>(picture.y + picture.h / 2));
    EXPECT_FALSE(near(middle, beside, 12)) << describe(middle) << " " << describe(beside);
    keepForDocs(shot, "decor_card.png");
}

// An upgraded patty in play: its box in the level-1 look with the "new" badge
// over its corner, before the badge has been on screen for 2 seconds.
TEST(UpgradeBadgeScreenshot, AnUpgradedStationWearsItsNewBadge) {
    testing_support::registerTestTypes();
    fk::MyConstants::reset();
    fk::MyConstants::CurrentWorld = "City1";
    fk::MyConstants::CurrentLevel = 2;
    fk::MyConstants::currentWorldLEevelCount = 2;
    fk::MyConstants::TargetCoins = 100;
    fk::MyConstants::IngredientCount[2] = 1;
    fk::MyConstants::DirtyIngredients[2] = true;
    Rect badge;
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.content.saveDir = freshSaves("upgrade-badge");
    r.scene = "City1GamePlay";
    r.png = "upgrade_badge.png";
    r.seconds = 1.0;
    r.prepare = [&badge](Engine& e) {
        inEnglish();
        const Vec2 at = e.worldToScreen(findPath("/PattyBox/NewBadge2")->position().xy());
        badge = {at.x - 4, at.y - 4, 8, 8};
    };
    Shot shot = runScene(r);
    fk::MyConstants::reset();
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    const Capture::Pixel middle = shot.at(static_cast<int>(badge.x + 4), static_cast<int>(badge.y + 4));
    // The badge's blue square, not the counter under it.
    EXPECT_GT(middle.b, middle.r) << describe(middle);
    keepForDocs(shot, "upgrade_badge.png");
}

}  // namespace
