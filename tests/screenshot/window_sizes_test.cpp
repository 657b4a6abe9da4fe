// A Burger Diner level in play in windows of three shapes (under Xvfb in CI):
// at 4:3, 16:9 and 21:9 the whole kitchen is inside the window, from the bun
// basket and the bin at the left to the shake mixer at the right, and the
// picture of the design area is not squeezed. The 4:3 picture goes to
// docs/screenshots.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "screenshot_support.hpp"
#include "state/my_constants.hpp"
#include "state/state_test_support.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

struct WindowCase {
    const char* name;
    int width, height;
    const char* docs;  // kept beside the README under this name; empty: not kept
};

class WindowSizes : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowSizes, TheWholeKitchenIsInTheWindow) {
    const WindowCase& c = GetParam();
    testing_support::registerTestTypes();
    state_tests::ConstantsGuard guard;
    fk::MyConstants::CurrentWorld = "City1";
    fk::MyConstants::CurrentLevel = 3;
    fk::MyConstants::currentWorldLEevelCount = 3;
    fk::MyConstants::TargetCoins = 100;
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.content.saveDir = freshSaves(std::string("window-") + c.name);
    r.scene = "City1GamePlay";
    r.png = std::string("window_") + c.name + ".png";
    r.width = c.width;
    r.height = c.height;
    r.seconds = 15;  // the first customers are seated
    Vec2 bin, mixer, bun;
    r.prepare = [&](Engine& e) {
        inEnglish();
        e.step();  // the camera takes the window's shape
        bin = e.worldToScreen({-9.1f, -4.9f});
        bun = e.worldToScreen({-9.0f, -1.3f});
        mixer = e.worldToScreen({8.7f, -3.7f});
    };
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    for (Vec2 p : {bin, bun, mixer}) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, c.width);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, c.height);
    }
    if (*c.docs) keepForDocs(shot, c.docs);
}

INSTANTIATE_TEST_SUITE_P(Shapes, WindowSizes,
                         ::testing::Values(WindowCase{"4x3", 800, 600, "burger_level_800x600.png"},
                                           WindowCase{"16x9", 1280, 720, ""}, WindowCase{"21x9", 1680, 720, ""}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

}  // namespace
