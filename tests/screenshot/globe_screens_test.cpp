// The globe and the Burger Diner's level map in a real window (under Xvfb in
// CI): the globe sits below the wallet bar with the Burger Diner on top, and
// the level map shows open and locked levels; the pictures go to
// docs/screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/ui.hpp"
#include "screenshot_support.hpp"
#include "state/localization_manager.hpp"
#include "state/progress_ui.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

TEST(GlobeScreenshot, ShowsTheGlobeUnderTheWalletBar) {
    testing_support::registerTestTypes();
    Vec2 burger;
    Rect bar;
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.content.saveDir = freshSaves("globe");
    r.scene = "Selection";
    r.png = "globe.png";
    r.seconds = 0.5;
    r.prepare = [&](Engine& e) {
        inEnglish();
        burger = e.worldToScreen(findPath("/Globe/Slot0")->position().xy());
        bar = screenRect("/Canvas/TopBar");
    };
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;

    // The Burger Diner stands on top of the globe, below the wallet bar, on screen.
    EXPECT_GT(burger.y, bar.y + bar.h);
    EXPECT_LT(burger.y, static_cast<float>(r.height));
    EXPECT_NEAR(burger.x, r.width / 2.0f, 2.0f);
    keepForDocs(shot, "globe.png");
}

TEST(GlobeScreenshot, ShowsTheLevelMapWithOpenAndLockedLevels) {
    testing_support::registerTestTypes();
    Rect open, locked;
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.content.saveDir = freshSaves("levels");
    std::ofstream(r.content.saveDir / "GamePlayData.dat")
        << R"(<item><Burger><Data LevelCount="6" Level1="3" Level2="2" Level3="3" Level4="1"/></Burger></item>)";
    r.scene = "City1Store";
    r.png = "level_map.png";
    r.seconds = 0.5;
    r.prepare = [&](Engine&) {
        inEnglish();
        open = screenRect("/Canvas/City1LevelPopup/Map/LevelButtons/Level1");
        locked = screenRect("/Canvas/City1LevelPopup/Map/LevelButtons/Level7");
    };
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;

    ASSERT_GT(open.w, 0);
    // Near the rim an open button shows its own warm colour; a locked one is dimmed.
    const Capture::Pixel warm = shot.at(static_cast<int>(open.x + open.w * 0.5f), static_cast<int>(open.y + open.h * 0.12f));
    const Capture::Pixel dim = shot.at(static_cast<int>(locked.x + locked.w * 0.5f), static_cast<int>(locked.y + locked.h * 0.12f));
    EXPECT_GT(warm.r, 200) << describe(warm);
    EXPECT_GT(warm.r + warm.g + warm.b, dim.r + dim.g + dim.b) << describe(warm) << " " << describe(dim);
    keepForDocs(shot, "level_map.png");
}

}  // namespace
