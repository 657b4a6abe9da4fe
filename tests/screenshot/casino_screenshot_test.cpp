// The globe's casino in a real window (under Xvfb in CI) after a spin: the
// reels show through the machine's window only, so the panel above the window
// is not covered by the slots running past it; the picture goes to
// docs/screenshots.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/ui/ui.hpp"
#include "screenshot_support.hpp"
#include "shell/selection_manager.hpp"
#include "stores/vegas_slots.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

TEST(CasinoScreenshot, TheReelsShowOnlyThroughTheWindow) {
    testing_support::registerTestTypes();
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.content.saveDir = freshSaves("casino");
    std::ofstream(r.content.saveDir / "Currency.dat")
        << R"(<item><Currency TargetExperienceLevel="200" TotalCurrency="350" TotalGems="9" CurrentExperienceLevel="4"/></item>)";
    r.scene = "Selection";
    r.png = "casino.png";
    r.seconds = 1.0;
    Rect window;
    r.prepare = [&](Engine& e) {
        inEnglish();
        e.step();  // the screen starts
        findPath("/Canvas/Tutorial")->setActive(false);
        fk::_SelectionManager* globe = fk::_SelectionManager::selectionManager.get();
        ASSERT_TRUE(globe);
        globe->OnClickCasino();
        e.step();
        findPath("/Canvas/Casino/Panel/Window/Machine")->get<fk::_VegasSlots>()->Spin(50);
        window = screenRect("/Canvas/Casino/Panel/Window");
    };
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;

    // Mid-spin, the slots below the window are clipped away: the panel just
    // below the first reel looks like the panel beside it.
    const int x = static_cast<int>(window.x + 50);
    const int y = static_cast<int>(window.y + window.h + 10);
    const auto above = shot.at(x, y);
    const auto beside = shot.at(static_cast<int>(window.x - 20), y);
    EXPECT_TRUE(near(above, beside, 12)) << describe(above) << " vs " << describe(beside);
    keepForDocs(shot, "casino.png");
}

}  // namespace
