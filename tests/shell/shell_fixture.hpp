// The real start-up scenes on the game's content: a save folder that outlives
// the driver (so a second driver is the next launch), the null mixer, the
// network answer forced per test and the analytics log and opened links
// cleared.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/net/reachability.hpp"
#include "platform/net/url_opener.hpp"
#include "platform/sound/mixer.hpp"
#include "platform/storage/prefs.hpp"
#include "shell/daily_rewards.hpp"
#include "state/ads_manager.hpp"
#include "state/state_test_support.hpp"

namespace shell_tests {

constexpr const char* SplashScene = "Splash";
constexpr const char* MenuScene = "mainmeny";

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::registerTestTypes();
        eng::setMixer(nullptr);
        eng::setReachabilityOverride(true);
        eng::clearOpenedUrls();
    }
    void TearDown() override {
        driver_.reset();
        eng::setMixer(nullptr);
        eng::setReachabilityOverride(std::nullopt);
        eng::clearOpenedUrls();
        eng::analytics().clear();
    }

    // A launch of the game on the save folder, with these preference keys set
    // before the first scene loads.
    void launch(const std::function<void(eng::Prefs&)>& before = {}) {
        driver_.reset();
        driver_ = std::make_unique<eng::TestDriver>(state_tests::savedIn(folder_.path()));
        if (before) before(engine().prefs());
        eng::analytics().clear();
    }
    bool load(const std::string& scene) {
        if (!driver_) launch();
        const bool ok = driver_->loadScene(scene);
        for (const auto& e : engine().scenes().lastReport().errors) ADD_FAILURE() << e;
        return ok;
    }
    // The consent question answered earlier, so the splash runs on its own.
    static void answered(eng::Prefs& p) {
        p.setInt("showConsent", 1);
        p.setInt("setConsent", 1);
    }
    // Today's login reward already claimed (at the launch's device time), so
    // the reward panel stays away from screens a test is about.
    static void claimedToday(eng::Prefs& p) {
        const eng::DateTime launch = state_tests::savedIn({}).deviceTime.value();
        p.setString("LastRewardTime", fk::DailyRewards::formatRoundTrip(launch));
        p.setInt("LastReward", 1);
    }
    // Reaches the main menu the way a launch does, through the splash.
    void toMenu(const std::function<void(eng::Prefs&)>& before = answered) {
        launch(before);
        ASSERT_TRUE(load(SplashScene));
        ASSERT_TRUE(stepUntil([this] { return activeScene() == MenuScene; }));
        driver().step(2);
        eng::nullMixer()->clearLog();
    }

    void writeLinks(const std::string& json) {
        std::ofstream(folder_.path() / "LinkSettings.json") << json;
    }

    // Frames leave the background loader a moment of real time.
    bool stepUntil(const std::function<bool()>& condition, int frames = 3000) {
        for (int i = 0; i < frames; ++i) {
            if (condition()) return true;
            driver_->step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return condition();
    }

    eng::TestDriver& driver() { return *driver_; }
    eng::Engine& engine() { return driver_->engine(); }
    eng::Prefs& prefs() { return engine().prefs(); }
    std::string activeScene() { return engine().scenes().activeName(); }
    bool active(const std::string& path) { return driver_->active(path); }
    fk::AdsManager* ads() { return fk::AdsManager::Instance.get(); }

    // Events of one service with this name, in order.
    static std::vector<eng::AnalyticsEvent> events(eng::AnalyticsEvent::Service service, const std::string& name) {
        std::vector<eng::AnalyticsEvent> out;
        for (const auto& e : eng::analytics().events())
            if (e.service == service && e.name == name) out.push_back(e);
        return out;
    }

    state_tests::TempFolder folder_;
    state_tests::ConstantsGuard constants_;
    std::unique_ptr<eng::TestDriver> driver_;
};

}  // namespace shell_tests
