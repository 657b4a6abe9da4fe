// The loading overlay between the two hub sample scenes: the cover and its
// random tip, the 3 seconds of game time, the change itself, a second change
// while one runs, no tips, a scene that does not exist, and the one overlay
// kept for the run.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "platform/core/log.hpp"
#include "ui_hub_fixture.hpp"

using namespace fk;
using state_tests::HubFixture;
using state_tests::HubScene;
using state_tests::NextScene;

namespace {

class Overlay : public HubFixture {
protected:
    void SetUp() override {
        HubFixture::SetUp();
        start();
        overlay_ = loading::_loading.get();
        ASSERT_NE(overlay_, nullptr);
    }
    loading& overlay() { return *overlay_; }
    bool covered() { return overlay_->object().child(0)->activeSelf(); }
    // The tips shown now, by index.
    std::vector<int> shownTips() {
        std::vector<int> out;
        for (size_t i = 0; i < overlay_->tips.size(); ++i)
            if (overlay_->tips[i]->enabled()) out.push_back(static_cast<int>(i));
        return out;
    }
    // Steps until the condition holds. The scene file is parsed on another
    // thread, so frames leave it a moment of real time while it works.
    bool stepUntil(const std::function<bool()>& condition) {
        for (int frame = 0; frame < 5000; ++frame) {
            if (condition()) return true;
            driver().step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return condition();
    }
    // Runs the change that is on its way to its end.
    void finish() {
        ASSERT_TRUE(stepUntil([this] { return !overlay_->IsLoading(); }));
    }

    loading* overlay_ = nullptr;
};

TEST_F(Overlay, CoversTheScreenForThreeGameSecondsThenLoadsAndUncovers) {
    EXPECT_FALSE(covered());
    hub().Loadingon(NextScene);
    EXPECT_TRUE(overlay().IsLoading());
    EXPECT_EQ(overlay().SceneName, NextScene);
    EXPECT_TRUE(covered());
    EXPECT_EQ(shownTips().size(), 1u);

    driver().advance(loading::CoverSeconds - 0.1);
    EXPECT_EQ(activeScene(), HubScene);
    EXPECT_FALSE(engine().scenes().loadPending()) << "nothing is loaded before the wait is over";
    EXPECT_TRUE(covered());

    ASSERT_TRUE(stepUntil([this] { return activeScene() == NextScene; }));
    finish();
    EXPECT_FALSE(covered());
    EXPECT_EQ(loading::_loading.get(), overlay_) << "the overlay came along";
    EXPECT_EQ(overlay().object().scene(), engine().scenes().kept());
}

// Headless, the frame the change lands on is the simulated clock's to decide:
// however fast the frames run, every run changes scene on the same frame.
TEST_F(Overlay, TheChangeLandsOnTheSameFrameOnEveryRun) {
    std::vector<uint64_t> landed;
    for (int run = 0; run < 3; ++run) {
        start();
        overlay_ = loading::_loading.get();
        const uint64_t from = engine().time.frameCount;
        hub().Loadingon(NextScene);
        for (int frame = 0; frame < 1000 && activeScene() != NextScene; ++frame) driver().step();
        ASSERT_EQ(activeScene(), NextScene) << "run " << run;
        landed.push_back(engine().time.frameCount - from);
        finish();
    }
    EXPECT_EQ(landed[1], landed[0]);
    EXPECT_EQ(landed[2], landed[0]);
    // The 3 seconds at 60 frames a second, and the frame after the load began.
    EXPECT_LE(landed[0], static_cast<uint64_t>(loading::CoverSeconds * 60) + 3);
}

TEST_F(Overlay, TheWaitIsGameTime) {
    engine().time.timeScale = 0;
    hub().Loadingon(NextScene);
    driver().step(600);  // ten seconds of real time
    EXPECT_EQ(activeScene(), HubScene);
    EXPECT_TRUE(covered());

    engine().time.timeScale = 1;
    driver().advance(loading::CoverSeconds);
    finish();
    EXPECT_EQ(activeScene(), NextScene);
}

TEST_F(Overlay, ShowsOneTipPickedByTheEnginesRandomSource) {
    std::set<int> picks;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        start();  // the same overlay scene, its three tips all off
        overlay_ = loading::_loading.get();
        ASSERT_TRUE(shownTips().empty());

        engine().random.seed(seed);
        eng::Random same(seed);
        const int expected = same.range(0, static_cast<int>(overlay().tips.size()));
        hub().Loadingon(NextScene);
        EXPECT_EQ(shownTips(), std::vector<int>{expected});
        picks.insert(expected);
    }
    EXPECT_GT(picks.size(), 1u) << "the tip changes with the draw";
}

TEST_F(Overlay, WithoutTipsNoneShowsAndTheChangeStillHappens) {
    std::vector<eng::Ref<eng::Text>> authored = overlay().tips;
    overlay().tips.clear();
    hub().Loadingon(NextScene);
    EXPECT_TRUE(covered());
    for (const auto& tip : authored) EXPECT_FALSE(tip->enabled());
    driver().advance(loading::CoverSeconds);
    finish();
    EXPECT_EQ(activeScene(), NextScene);
}

TEST_F(Overlay, ASecondChangeWhileOneRunsIsIgnored) {
    hub().Loadingon(NextScene);
    driver().advance(1);
    eng::LogCapture log;
    hub().Loadingon(HubScene);  // through the hub
    EXPECT_TRUE(log.contains("already changing scenes"));
    EXPECT_EQ(overlay().SceneName, NextScene) << "the hub leaves the running change's name alone";
    log.clear();
    overlay().SceneName = HubScene;  // and directly, as the main menu and the back key do
    overlay().LoadScene();
    EXPECT_TRUE(log.contains("already changing scenes"));

    finish();
    EXPECT_EQ(activeScene(), NextScene);
    driver().advance(loading::CoverSeconds);
    EXPECT_EQ(activeScene(), NextScene) << "nothing was queued behind it";

    hub().Loadingon(HubScene);  // once it is over, the next change goes ahead
    driver().advance(loading::CoverSeconds);
    finish();
    EXPECT_EQ(activeScene(), HubScene);
}

TEST_F(Overlay, ASceneThatDoesNotExistIsLoggedAndTheGameStaysPut) {
    eng::Ref<UIcontroller> hubBefore(&hub());
    eng::LogCapture log;
    hub().Loadingon("NoSuchKitchen");
    EXPECT_TRUE(log.contains("NoSuchKitchen"));
    EXPECT_FALSE(covered());
    EXPECT_FALSE(overlay().IsLoading());

    driver().advance(2 * loading::CoverSeconds);
    EXPECT_EQ(activeScene(), HubScene);
    EXPECT_TRUE(hubBefore) << "the scene was not reloaded";

    hub().Loadingon(NextScene);
    driver().advance(loading::CoverSeconds);
    finish();
    EXPECT_EQ(activeScene(), NextScene);
}

TEST_F(Overlay, ALaterCopyRemovesItself) {
    // The next scene carries an overlay of its own; the one from the first scene stays.
    for (const char* scene : {NextScene, HubScene}) {
        SCOPED_TRACE(scene);
        hub().Loadingon(scene);
        driver().advance(loading::CoverSeconds);
        finish();
        driver().step();
        ASSERT_EQ(activeScene(), scene);
        std::vector<loading*> overlays = eng::findAll<loading>(true);
        ASSERT_EQ(overlays.size(), 1u);
        EXPECT_EQ(overlays[0], overlay_);
        EXPECT_EQ(loading::_loading.get(), overlay_);
        EXPECT_EQ(hub().loading.get(), overlay_) << "the new scene's hub changes scenes through it";
    }
}

TEST_F(Overlay, AHubWithoutAnOverlayLogsAndStays) {
    start("Selection", testing_support::testContent());
    ASSERT_EQ(loading::_loading.get(), nullptr);
    eng::LogCapture log;
    hub().Loadingon("Order");
    EXPECT_TRUE(log.contains("no loading overlay"));
    driver().advance(2 * loading::CoverSeconds);
    EXPECT_EQ(activeScene(), "Selection");
}

}  // namespace
