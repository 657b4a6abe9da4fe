// The main menu in a real window (under Xvfb in CI): the title board, the Play
// button and the link buttons show where the scene puts them; the picture goes
// to docs/screenshots for the README.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/object.hpp"
#include "platform/ui/ui.hpp"
#include "screenshot_support.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

Capture::Pixel beside(const Shot& shot, const Rect& r) {
    // Right of the label, clear of the text.
    return shot.at(static_cast<int>(r.x + r.w * 0.88f), static_cast<int>(r.y + r.h / 2));
}

TEST(MainMenuScreenshot, ShowsTheTitlePlayAndLinks) {
    testing_support::registerTestTypes();
    Rect play, title, rate;
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.scene = "mainmeny";
    r.png = "main_menu.png";
    r.seconds = 0.5;
    r.prepare = [&](Engine&) {
        play = screenRect("/Canvas/PlayButton");
        title = screenRect("/Canvas/TitleBoard");
        rate = screenRect("/Canvas/Links/RateButton");
    };
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;

    ASSERT_GT(play.w, 0);
    // Play sits below the title, the links below Play, all on screen.
    EXPECT_LT(title.y + title.h, play.y);
    EXPECT_LT(play.y + play.h, rate.y);
    EXPECT_LT(rate.y + rate.h, static_cast<float>(r.height));
    const Capture::Pixel green = beside(shot, play);
    EXPECT_GT(green.g, green.r) << "Play is a green button: " << describe(green);
    EXPECT_GT(green.g, green.b) << describe(green);

    keepForDocs(shot, "main_menu.png");
}

}  // namespace
