// The pause menu of a level with its settings panel open, and the globe's
// settings pop-up, in a real window: every control is on screen and none
// covers another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/object.hpp"
#include "screenshot_support.hpp"
#include "state/my_constants.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

// The comparisons are strict, so rectangles that only share an edge do not overlap: one from x 0
// to 100 and one from x 100 to 200 pass.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// EXPECT rather than ASSERT, so one run reports all the misplaced controls. Starting j after i
// compares each pair once: seven controls make 21 pairs.
void expectLaidOut(const std::vector<std::pair<std::string, Rect>>& controls, const ShotRequest& r) {
    for (size_t i = 0; i < controls.size(); ++i) {
        const auto& [name, rect] = controls[i];
        // screenRect gives an empty rectangle when nothing stands at the path, so a renamed or
        // missing object fails here. At 0, 0 with no size it would pass the four bounds checks
        // below.
        EXPECT_GT(rect.w, 0) << name;
        EXPECT_GE(rect.x, 0) << name;
        EXPECT_GE(rect.y, 0) << name;
        EXPECT_LE(rect.x + rect.w, static_cast<float>(r.width)) << name;
        EXPECT_LE(rect.y + rect.h, static_cast<float>(r.height)) << name;
        for (size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(overlap(rect, controls[j].second)) << name << " and " << controls[j].first;
    }
}

TEST(PauseSettingsScreenshot, ThePauseMenuWithItsSettingsPanel) {
    testing_support::registerTestTypes();
    // These constants are static and outlive any engine, so values left by an earlier test in the
    // process are cleared first.
    fk::MyConstants::reset();
    fk::MyConstants::CurrentWorld = "City1";
    fk::MyConstants::CurrentLevel = fk::MyConstants::currentWorldLEevelCount = 3;
    std::vector<std::pair<std::string, Rect>> controls;
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.content.saveDir = freshSaves("pause_menu");
    r.scene = "City1GamePlay";
    r.png = "pause_menu.png";
    r.seconds = 0.5;
    // The rectangles have to be read in here, while the scene is alive: runScene has destroyed its
    // engine by the time it returns.
    r.prepare = [&](Engine&) {
        inEnglish();
        // Shown as the menu stands once it is in, with the clock left running for the shot.
        findPath("/PauseMenu/Popup")->setActive(true);
        findPath("/PauseMenu/Popup/Panel")->setLocalScale({1, 1, 1});
        findPath("/PauseMenu/Popup/Setting")->setActive(true);
        const std::string p = "/PauseMenu/Popup/";
        for (const char* c : {"Panel/ResumeButton", "Panel/HomeButton", "Panel/SettingsButton", "Setting/SoundSlider",
                              "Setting/MusicSlider", "Setting/Languages", "Setting/ResetButton"})
            controls.emplace_back(c, screenRect(p + c));
        // These four land at indexes 7 to 10, behind the seven from the loop. The checks after the
        // shot pick them by index, so adding or moving an entry means changing those numbers too.
        controls.emplace_back("Sound minus", screenRect(p + "Setting/SoundSlider/Minus"));
        controls.emplace_back("Sound caption", screenRect(p + "Setting/SoundSlider/Caption"));
        controls.emplace_back("Title", screenRect(p + "Setting/Title"));
        controls.emplace_back("Music caption", screenRect(p + "Setting/MusicSlider/Caption"));
    };
    Shot shot = runScene(r);
    // Comes before the skip and the assert, since both leave the test early and would let City1
    // level 3 carry over into later tests.
    fk::MyConstants::reset();
    if (shot.skipped) GTEST_SKIP() << shot.error;
    // Also guards the indexing below: when the scene does not load, prepare never runs and the
    // list stays empty.
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    // The sliders themselves hold their minus and caption, so those are checked apart.
    std::vector<std::pair<std::string, Rect>> outer(controls.begin(), controls.begin() + 7);
    expectLaidOut(outer, r);
    // Index 7 is the sound minus, 8 the sound caption, 9 the title and 10 the music caption; 3 is
    // the sound slider, fourth in the loop.
    EXPECT_FALSE(overlap(controls[7].second, controls[8].second)) << "minus and caption";
    EXPECT_FALSE(overlap(controls[8].second, controls[9].second)) << "caption and title";
    EXPECT_FALSE(overlap(controls[10].second, controls[0 + 3].second)) << "music caption and the sound slider";
    keepForDocs(shot, "pause_menu.png");
}

// No entry here is the parent of another (Restore is listed by its four parts), so the whole list
// can go through the pairwise check: nine controls, 36 pairs.
TEST(PauseSettingsScreenshot, TheGlobeSettingsPopUp) {
    testing_support::registerTestTypes();
    std::vector<std::pair<std::string, Rect>> controls;
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.content.saveDir = freshSaves("globe_settings");
    r.scene = "Selection";
    r.png = "globe_settings.png";
    r.seconds = 0.5;
    r.prepare = [&](Engine&) {
        inEnglish();
        findPath("/Canvas/SettingPopup")->setActive(true);
        const std::string p = "/Canvas/SettingPopup/Panel/";
        for (const char* c : {"SoundSlider", "MusicSlider", "Languages", "Restore/Caption", "Restore/Code",
                              "Restore/Submit", "Restore/Status", "ResetButton", "CloseButton"})
            controls.emplace_back(c, screenRect(p + c));
    };
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    expectLaidOut(controls, r);
}

TEST(PauseSettingsScreenshot, TheDailyRewardPanel) {
    testing_support::registerTestTypes();
    std::vector<std::pair<std::string, Rect>> controls;
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.content.saveDir = freshSaves("daily_reward");
    r.scene = "Selection";
    r.png = "daily_reward.png";
    r.seconds = 0.5;
    r.prepare = [&](Engine& e) {
        inEnglish();
        // The panel is made from a template here, and named explicitly because the paths below
        // look it up as /DailyRewards.
        eng::instantiate(*e.scenes().templateRoot("DailyRewards"))->setName("DailyRewards");
        findPath("/DailyRewards/Panel")->setActive(true);
        const std::string p = "/DailyRewards/Panel/Window/";
        for (const char* c : {"Title", "Message", "List", "TimeDue", "Close"}) controls.emplace_back(c, screenRect(p + c));
    };
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    expectLaidOut(controls, r);
}

}  // namespace
