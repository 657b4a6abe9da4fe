// The Burger Diner's kitchen store in a real window (under Xvfb in CI) just after
// an item is bought: the purchase sparkle shows over the item's detail in the
// pop-up rather than behind it; the picture goes to docs/screenshots.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/core/routine.hpp"
#include "screenshot_support.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

// The store open on its first item, bought 0.4 s before the shot when `buy`.
ShotRequest storeShot(const std::string& png, bool buy, Rect& picture, int width = 1280, int height = 720) {
    ShotRequest r = dinerStore(png, 5000, 50, [buy, &picture]() -> Routine {
        press("/Canvas/City1StorePopup/Kitchen/Viewport/Content/Buttons/Item0");
        co_await seconds(0.5);
        picture = screenRect("/Canvas/City1StorePopup/Detail/Picture");
        if (buy) press("/Canvas/City1StorePopup/Detail/Upgrade");
    });
    r.width = width;
    r.height = height;
    r.seconds = 1.3;
    return r;
}

// The sparkle's golden pixels in a box around the item's picture, the picture itself left out.
int sparklePixels(const Shot& shot, const Rect& picture) {
    const float cx = picture.x + picture.w / 2, cy = picture.y + picture.h / 2, reach = picture.w * 1.6f;
    int count = 0;
    for (int y = static_cast<int>(cy - reach); y < static_cast<int>(cy + reach); ++y)
        for (int x = static_cast<int>(cx - reach); x < static_cast<int>(cx + reach); ++x) {
            if (x >= picture.x && x < picture.x + picture.w && y >= picture.y && y < picture.y + picture.h) continue;
            const Capture::Pixel p = shot.at(x, y);
            if (p.r > 200 && p.g > 150 && p.b < 120 && p.r > p.b + 110) ++count;
        }
    return count;
}

TEST(StoreSparkleScreenshot, ThePurchaseSparkleShowsOverTheItemDetail) {
    testing_support::registerTestTypes();
    Rect before, after;
    Shot plain = runScene(storeShot("store_before_purchase.png", false, before));
    if (plain.skipped) GTEST_SKIP() << plain.error;
    ASSERT_TRUE(plain.error.empty()) << plain.error;
    Shot bought = runScene(storeShot("store_purchase_sparkle.png", true, after));
    ASSERT_TRUE(bought.error.empty()) << bought.error;
    ASSERT_GT(after.w, 0);
    const int without = sparklePixels(plain, before), with = sparklePixels(bought, after);
    EXPECT_GT(with, without + 300) << "golden pixels around the picture: " << without << " before the purchase, " << with
                                   << " after";
    keepForDocs(bought, "store_purchase_sparkle.png");

    // The same on a 4:3 window, where the canvas is scaled down.
    Shot plainSmall = runScene(storeShot("store_before_purchase_800.png", false, before, 800, 600));
    ASSERT_TRUE(plainSmall.error.empty()) << plainSmall.error;
    Shot boughtSmall = runScene(storeShot("store_purchase_sparkle_800.png", true, after, 800, 600));
    ASSERT_TRUE(boughtSmall.error.empty()) << boughtSmall.error;
    const int withoutSmall = sparklePixels(plainSmall, before), withSmall = sparklePixels(boughtSmall, after);
    EXPECT_GT(withSmall, withoutSmall + 150) << "at 800x600: " << withoutSmall << " before, " << withSmall << " after";
}

}  // namespace
