// The store screens' level maps on the game's content: buttons from the
// world's record (locks, numbers, best stars, with stars out of range
// clamped), the next-level button and the final pop-up, choosing a level from
// the tapped button, the hand-over to the gameplay scene, the first-run key,
// and the decorations (celebrations, animated characters).
#include <gtest/gtest.h>

#include "platform/anim/animator.hpp"
#include "platform/anim/particles.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/event_system.hpp"
#include "globe_fixture.hpp"
#include "shell/level_decorations.hpp"
#include "state/my_constants.hpp"

using namespace shell_tests;

namespace {

// Helpers that read one level button of the burger map. Levels are counted from 1 in the object
// paths, while levelinfo is indexed from 0, so level 5 is levelinfo[4].
class LevelMap : public GlobeFixture {
protected:
    static std::string button(int level) { return std::string(BurgerMap) + "/Map/LevelButtons/Level" + std::to_string(level); }
    bool interactable(int level) { return driver().find(button(level))->get<eng::Button>()->interactable; }
    // Counts the star images that show the golden picture. The comparison gives 0 or 1, so the
    // result lies between 0 and 3.
    int goldenStars(int level) {
        int n = 0;
        for (int s = 0; s < 3; ++s)
            n += driver().find(button(level) + "/Stars/Star" + std::to_string(s))->get<eng::Image>()->picture.name == "star";
        return n;
    }
};

// With four levels opened, the stored 7 of level 4 shows as 3 stars and the -2 of level 5 as none.
// Level 5 is also the first locked one, and level 40 is the end of the table.
TEST_F(LevelMap, ButtonsShowTheRecordsOpenLevelsAndBestStars) {
    // Stars written outside 0..3 show as the nearest count that exists.
    burgerRecord(4, {3, 1, 0, 7, -2});
    open("City1Store");
    ASSERT_EQ(levelMap().levelinfo.size(), 40u);
    EXPECT_EQ(fk::MyConstants::currentWorldLEevelCount, 4);
    const struct { int level; bool open; int stars; } cases[] = {
        {1, true, 3}, {2, true, 1}, {3, true, 0}, {4, true, 3}, {5, false, 0}, {40, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(interactable(c.level), c.open);
        EXPECT_EQ(active(button(c.level) + "/Lock"), !c.open);
        EXPECT_EQ(active(button(c.level) + "/Number"), c.open);
        // The number is hidden on a locked button, so its text is compared only for open levels.
        if (c.open) {
            EXPECT_EQ(text(button(c.level) + "/Number"), std::to_string(c.level));
        }
        EXPECT_EQ(goldenStars(c.level), c.stars);
        EXPECT_EQ(levelMap().levelinfo[static_cast<size_t>(c.level - 1)].isUnlock, c.open);
    }
}

// No record is written here, so the map has to fall back to one opened level by itself.
TEST_F(LevelMap, ANewWorldOpensOnlyItsFirstLevel) {
    open("City1Store");
    EXPECT_EQ(fk::MyConstants::currentWorldLEevelCount, 1);
    EXPECT_TRUE(interactable(1));
    for (int level = 2; level <= 40; ++level) EXPECT_FALSE(interactable(level)) << level;
}

// The tap must do three things together: store the chosen level, copy that level's targets into
// the shared constants, and open the target pop-up with the same values.
TEST_F(LevelMap, TappingALevelHandsItsTargetsOverAndOpensTheTarget) {
    burgerRecord(5);
    open("City1Store");
    ASSERT_TRUE(driver().tap(button(2)));
    EXPECT_EQ(levelMap().Level, 2);
    EXPECT_EQ(fk::MyConstants::CurrentLevel, 2);
    EXPECT_EQ(fk::MyConstants::TargetCoins, 70);
    EXPECT_EQ(fk::MyConstants::TargetCustomers, 6);
    EXPECT_EQ(fk::MyConstants::TargetTime, 180);
    EXPECT_TRUE(active(std::string(BurgerMap) + "/TargetPopup"));
    EXPECT_EQ(text(std::string(BurgerMap) + "/TargetPopup/Panel/Title"), "Level 2");
    EXPECT_EQ(text(std::string(BurgerMap) + "/TargetPopup/Panel/Goal"), "70");
}

// Level 4 is open in this record, so it is the first-run key at 0, not a lock, that sends the tap
// to level 1 and its target of 40 coins.
TEST_F(LevelMap, DuringTheFirstRunEveryButtonChoosesLevelOne) {
    burgerRecord(5);
    open("City1Store", 0);
    ASSERT_TRUE(driver().tap(button(4)));
    EXPECT_EQ(fk::MyConstants::CurrentLevel, 1);
    EXPECT_EQ(fk::MyConstants::TargetCoins, 40);
}

TEST_F(LevelMap, TheChosenLevelComesFromTheButtonThatWasTapped) {
    burgerRecord(5);
    open("City1Store");
    ASSERT_TRUE(driver().tap(button(3)));
    ASSERT_EQ(fk::MyConstants::CurrentLevel, 3);
    // Outside a button's click there is no sender: nothing is chosen, even
    // though level 3's button is still the selected control.
    levelMap().SetLevel(0);
    EXPECT_EQ(fk::MyConstants::CurrentLevel, 3);
    // A click delivered for level 5's button chooses level 5 whatever is selected.
    {
        // Makes level 5's button the sender until the closing brace. The argument stays 0 in both
        // direct calls, so only the sender can account for the different results.
        eng::ui::SenderScope sender(driver().find(button(5)));
        levelMap().SetLevel(0);
    }
    EXPECT_EQ(fk::MyConstants::CurrentLevel, 5);
    EXPECT_EQ(fk::MyConstants::TargetCoins, 70);
}

// The table has 40 levels. An opened count of 40 chooses the last one, 41 means that one was
// passed too and brings the final pop-up, and 0 is raised to level 1.
TEST_F(LevelMap, TheNextButtonChoosesTheNewestLevelOrShowsTheFinalPopup) {
    const struct { int opened; bool final; int level; int coins; } cases[] = {
        {40, false, 40, 220},
        {41, true, 7, 0},   // every level passed: the choice before stays
        {0, false, 1, 40},  // a record opened at 0 still chooses a level that exists
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened);
        burgerRecord(c.opened);
        open("City1Store");
        // A marker that neither choosing row expects. It is set after open(), so what is read
        // later is either this 7, left untouched, or a new choice.
        fk::MyConstants::CurrentLevel = 7;
        ASSERT_TRUE(driver().tap(std::string(BurgerMap) + "/Map/NextButton"));
        EXPECT_EQ(active(std::string(BurgerMap) + "/FinalPopup"), c.final);
        EXPECT_EQ(active(std::string(BurgerMap) + "/TargetPopup"), !c.final);
        EXPECT_EQ(fk::MyConstants::CurrentLevel, c.level);
        if (!c.final) {
            EXPECT_EQ(text(std::string(BurgerMap) + "/TargetPopup/Panel/Goal"), std::to_string(c.coins));
        }
    }
}

TEST_F(LevelMap, AChoiceStaysInsideAShorterTable) {
    burgerRecord(25);
    open("City1Store");
    // Shortened after loading, so the record's count of 25 now points past the table. The
    // next-level choice has to stop at 20, its last entry.
    levelMap().levelinfo.resize(20);
    levelMap().OnClickNext(0);
    EXPECT_EQ(fk::MyConstants::CurrentLevel, 20);
    EXPECT_EQ(fk::MyConstants::TargetCoins, 200);
    {
        eng::ui::SenderScope sender(driver().find(button(23)));
        levelMap().SetLevel(0);
    }
    EXPECT_EQ(fk::MyConstants::CurrentLevel, 20);
    levelMap().levelinfo.clear();
    // The earlier choices left the pop-up open. It is closed by hand so that the last check can
    // tell whether an empty table opens it.
    driver().find(std::string(BurgerMap) + "/TargetPopup")->setActive(false);
    fk::MyConstants::CurrentLevel = 7;
    levelMap().OnClickNext(0);
    EXPECT_EQ(fk::MyConstants::CurrentLevel, 7) << "an empty table chooses nothing";
    EXPECT_FALSE(active(std::string(BurgerMap) + "/TargetPopup"));
}

// Starting a level turns a key of 0 into 1 and leaves other values alone, so a stored 2 must not
// drop back to 1.
TEST_F(LevelMap, StartingALevelSetsTheFirstRunKeyOnlyFromZero) {
    for (int before : {0, 1, 2}) {
        SCOPED_TRACE(before);
        open("City1Store", before);
        // Cleared after the screen has opened, so only events from starting the level are counted.
        eng::analytics().clear();
        levelMap().loadscene("City1GamePlay");
        EXPECT_EQ(prefs().getInt("SelectionTutorialDone"), before == 0 ? 1 : before);
        EXPECT_EQ(events(eng::AnalyticsEvent::Service::App, "Level Selection End City1Store").size(), 1u);
    }
}

// Four worlds are marked as bought, then the store scenes are opened in turn and checked for the
// right map, slot and gameplay scene.
TEST_F(LevelMap, EveryStoreScreenMapsItsOwnWorld) {
    writeSave("GamePlayStatus.dat",
              "<item><StatusData Status=\"BOUGHT\"/><StatusData Status=\"BOUGHT\"/><StatusData Status=\"BOUGHT\"/>"
              "<StatusData Status=\"BOUGHT\"/></item>");
    // The slot does not follow the number in the world's name: City4 sits in slot 2 and City3 in
    // slot 3. SportsStore is a second scene for City2, which is why the map's path is built from
    // the world and not from the scene.
    const struct { const char* scene; const char* world; int slot; const char* gameplay; } cases[] = {
        {"City1Store", "City1", 0, "City1GamePlay"}, {"City2Store", "City2", 1, "City2GamePlay"},
        {"SportsStore", "City2", 1, "City2GamePlay"}, {"City4Store", "City4", 2, "City4GamePlay"},
        {"City3Store", "City3", 3, "City3GamePlay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        open(c.scene);
        const std::string map = std::string("/Canvas/") + c.world + "LevelPopup";
        auto* levels = driver().find(map)->get<fk::_LevelManager>();
        ASSERT_NE(levels, nullptr);
        EXPECT_EQ(levels->WorldId, c.slot);
        EXPECT_EQ(levels->levelinfo.size(), 40u);
        EXPECT_EQ(driver().find(map + "/Map/LevelButtons")->childCount(), 40u);
        const auto& play = driver().find(map + "/TargetPopup/Panel/PlayButton")->get<eng::Button>()->onClick;
        // Must hold before play[0] is read. A single entry also means that one press starts one
        // scene.
        ASSERT_EQ(play.size(), 1u);
        EXPECT_EQ(std::get<std::string>(play[0].arg), c.gameplay);
    }
}

// Level 10 is the newest of ten opened levels. Level 5 is open as well but not new, so its burst
// and particles have to stay still.
TEST_F(LevelMap, OnlyTheJustOpenedLevelCelebrates) {
    burgerRecord(10);
    open("City1Store");
    const std::string burst10 = button(10) + "/Burst", burst5 = button(5) + "/Burst";
    driver().advance(fk::_animtionController::CelebrationDelay + 0.1);
    EXPECT_TRUE(driver().find(burst10)->get<eng::Animator>()->enabled());
    EXPECT_TRUE(driver().find("/Celebrations/Level10")->get<eng::ParticleSystem>()->isPlaying());
    EXPECT_FALSE(driver().find(burst5)->get<eng::Animator>()->enabled());
    EXPECT_FALSE(driver().find("/Celebrations/Level5")->get<eng::ParticleSystem>()->isPlaying());

    // Without the animation flag neither the animation nor the particles play.
    auto* celebration = driver().find(burst10)->get<fk::_animtionController>();
    // Both effects are already on from the first part. They are switched off by hand so that the
    // call below is the only thing that could start them again.
    driver().find(burst10)->get<eng::Animator>()->setEnabled(false);
    driver().find("/Celebrations/Level10")->get<eng::ParticleSystem>()->Stop();
    celebration->_PlayAnimation = false;
    celebration->Level_Item_Unlock();
    EXPECT_FALSE(driver().find(burst10)->get<eng::Animator>()->enabled());
    EXPECT_FALSE(driver().find("/Celebrations/Level10")->get<eng::ParticleSystem>()->isPlaying());
}

// Records which picture shows on each frame and for how long, then compares the time spent on the
// two end pictures with the delays set on the component.
TEST_F(LevelMap, TheChefRunsThroughItsPicturesAndBack) {
    open("City1Store");
    auto* chef = driver().find("/Chef")->get<fk::characterSpriteChange>();
    ASSERT_TRUE(chef->reverseImgs);
    // Sample the picture every frame for two full cycles and measure each run.
    std::vector<std::pair<std::string, double>> runs;
    const double frame = 1.0 / 60.0;
    // A full cycle there and back is eight short waits and one long pause, and two of them are
    // sampled so that both end pictures appear as complete runs.
    for (int i = 0; i < static_cast<int>(2 * (8 * chef->midDelay + chef->delay) / frame); ++i) {
        const std::string now = driver().find("/Chef")->get<eng::SpriteRenderer>()->picture.name;
        // Frames with an unchanged picture join the current run, so the waits on both sides of a
        // turning point are measured as one.
        if (runs.empty() || runs.back().first != now) runs.push_back({now, 0});
        runs.back().second += frame;
        driver().step();
    }
    // The last picture: its forward wait, the long pause and its first backward wait.
    // The first: its last backward wait and the next forward one.
    bool sawLast = false, sawFirst = false;
    // The first and last runs are left out because the sampling may have cut them short. Writing i
    // + 1 < size() also avoids the wrap-around that size() - 1 would have on an empty list.
    for (size_t i = 1; i + 1 < runs.size(); ++i) {
        if (runs[i].first == chef->imgs.back().name) {
            // Times are sampled in whole frames, so a run can be off by a frame or so at its ends;
            // 2.5 frames is about 0.04 seconds.
            EXPECT_NEAR(runs[i].second, 2 * chef->midDelay + chef->delay, 2.5 * frame);
            sawLast = true;
        }
        if (runs[i].first == chef->imgs.front().name) {
            EXPECT_NEAR(runs[i].second, 2 * chef->midDelay, 2.5 * frame);
            sawFirst = true;
        }
    }
    // Without these flags the test would pass even if neither end picture had ever been measured.
    EXPECT_TRUE(sawLast);
    EXPECT_TRUE(sawFirst);
}

}  // namespace
