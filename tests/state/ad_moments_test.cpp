// The ad moments on the shop sample scene with the game's slot table: level
// won and lost from the world's third opened level on, the level-end counter
// that alternates the medium rectangle with an after-level pop-up, the pause
// and exit interstitials, and the analytics events of each moment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads_test_support.hpp"
#include "platform/core/engine.hpp"
#include "state/ads_controller.hpp"
#include "state/ads_manager.hpp"
#include "state/facebook_analytics_manager.hpp"
#include "state/my_constants.hpp"
#include "state/ui_controller.hpp"
#include "support/engine_test.hpp"

using namespace fk;
using ads_tests::ScriptedAds;
using ads_tests::until;
using eng::AdFormat;
using Service = eng::AnalyticsEvent::Service;

namespace {

// A logged event cut down to its service and name. Values, parameters and times stay out of the
// comparison, so these tests pin only which events come and in what order.
struct Logged {
    Service service;
    std::string name;
    bool operator==(const Logged&) const = default;
};

// GoogleTest prints a failed comparison through this operator. It has to stay in the namespace of
// Logged to be found.
std::ostream& operator<<(std::ostream& out, const Logged& l) {
    return out << eng::analyticsServiceName(l.service) << " " << l.name;
}

class AdMoments : public ::testing::Test {
protected:
    // The order matters: the scene brings the ad service and controller, the scripted networks
    // must replace the service's own before Initialize, and waiting for every ad means each test
    // starts with one interstitial already requested from the primary network.
    void SetUp() override {
        d = std::make_unique<eng::TestDriver>(testing_support::gameContent());
        ASSERT_TRUE(d->loadScene("ShopSample"));
        eng::createObject("Analytics")->add<FacebookAnalyticsManager>();
        ASSERT_TRUE(AdsManager::Instance);
        ASSERT_TRUE(AdsController::_ads);
        net = std::make_unique<ScriptedAds>(*AdsManager::Instance);
        AdsManager::Instance->Initialize(false);
        ASSERT_TRUE(until(*d, [&] { return net->allReady(); }));
        UIcontroller* hub = UIcontroller::_uiController.get();
        ASSERT_TRUE(hub);
        for (const char* name : {"RateUs", "CasinoTeaser", "DecorTeaser"}) {
            eng::Object* popup = eng::createObject(name);
            // Pop-ups start hidden, so one that is active later was opened by the moment under
            // test.
            popup->setActive(false);
            popups.push_back(popup);
            hub->afterLevelPopups.push_back(popup);
        }
        // World and level end up in the social event names, here as "World - City1 - Level - 4".
        MyConstants::CurrentWorld = "City1";
        MyConstants::CurrentLevel = 4;
        // Drops whatever set-up logged, so that logged() holds only the events of the moment a
        // test calls.
        eng::analytics().clear();
    }
    // net holds bare pointers to networks handed over to the ad service, so it goes before the
    // driver that runs that service.
    void TearDown() override {
        net.reset();
        d.reset();
    }

    AdsController& moments() { return *AdsController::_ads; }
    int popupsShown() const {
        int n = 0;
        for (eng::Object* p : popups) n += p->activeSelf();
        return n;
    }
    void hidePopups() {
        for (eng::Object* p : popups) p->setActive(false);
    }
    // Counts requests since the networks were put in, not rectangles on screen. The number never
    // falls, so tests compare running totals.
    size_t mediumRectangleRequests() const {
        size_t n = 0;
        for (const auto& r : net->primary->requests()) n += r.format == AdFormat::MediumRectangle;
        return n;
    }
    void finishShow() {
        ASSERT_TRUE(until(*d, [&] { return !net->anyShowing(); }));
    }
    static std::vector<Logged> logged() {
        std::vector<Logged> out;
        for (const auto& e : eng::analytics().events()) out.push_back({e.service, e.name});
        return out;
    }

    // Declared first, so the run-wide state is reset before the driver exists and again after the
    // other members are gone.
    ads_tests::AdStateGuard guard;
    std::unique_ptr<eng::TestDriver> d;
    std::unique_ptr<ScriptedAds> net;
    std::vector<eng::Object*> popups;
};

// Two opened levels is one short of the threshold: the ad, the rectangle and the attempt counter
// are all skipped, while the logging does not depend on that check.
TEST_F(AdMoments, AWinWithTwoOpenedLevelsShowsNothingButLogsItsThreeEvents) {
    MyConstants::currentWorldLEevelCount = 2;
    moments().SHOW_ON_SUCCESS();
    EXPECT_FALSE(net->anyShowing());
    EXPECT_EQ(mediumRectangleRequests(), 0u);
    EXPECT_EQ(popupsShown(), 0);
    EXPECT_EQ(UIcontroller::attemptNumber, 0);
    EXPECT_EQ(logged(), (std::vector<Logged>{
                            {Service::Custom, "ON-SUCCESS-AD"},
                            {Service::App, "ON-SUCCESS-AD - ShopSample"},
                            {Service::Social, "ON-SUCCESS-AD - ShopSample - World - City1 - Level - 4"},
                        }));
}

TEST_F(AdMoments, WinsAlternateTheMediumRectangleWithAnAfterLevelPopUp) {
    MyConstants::currentWorldLEevelCount = 3;
    // Slot 1 turns between the primary network and the video network; on the
    // third win the primary interstitial is used up, so a new one is asked for
    // and the fail-over video network shows.
    const struct {
        // Expected state after each win; both request columns are running totals. Odd attempts add
        // a rectangle and even ones open a pop-up, giving 1, 1, 2, 2 rectangles and 0, 1, 0, 1
        // pop-ups.
        bool primaryShows;
        size_t interstitialRequests;
        size_t mediumRectangles;
        int popups;
    } wins[] = {{true, 1, 1, 0}, {false, 1, 1, 1}, {false, 2, 2, 0}, {false, 2, 2, 1}};
    int n = 0;
    for (const auto& w : wins) {
        SCOPED_TRACE("win " + std::to_string(++n));
        // The video network shows on wins 2, 3 and 4, so its next interstitial must have arrived
        // before each call.
        ASSERT_TRUE(until(*d, [&] { return net->video->ready(AdFormat::Interstitial, ""); }));
        hidePopups();
        moments().SHOW_ON_SUCCESS();
        EXPECT_EQ(net->primary->showing(), w.primaryShows);
        EXPECT_EQ(net->video->showing(), !w.primaryShows);
        size_t interstitials = 0;
        for (const auto& r : net->primary->requests()) interstitials += r.format == AdFormat::Interstitial;
        EXPECT_EQ(interstitials, w.interstitialRequests);
        EXPECT_EQ(mediumRectangleRequests(), w.mediumRectangles);
        EXPECT_EQ(popupsShown(), w.popups);
        EXPECT_EQ(UIcontroller::attemptNumber, n);
        // The ad must end before the next win, or showing() would still report the old one.
        finishShow();
    }
    // The rectangle asked for on win 3 is still up after win 4: opening a pop-up does not hide it.
    EXPECT_TRUE(net->primary->bannerShown(AdFormat::MediumRectangle));
}

// The first loss already goes to the video network, unlike the first win, which starts with the
// primary one. Attempt 1 is odd, so it asks for a rectangle.
TEST_F(AdMoments, ALossShowsTheVideoNetworkFirstAndLogsNothingToAppAnalytics) {
    MyConstants::currentWorldLEevelCount = 5;
    moments().SHOW_ON_FAIL();
    EXPECT_TRUE(net->video->showing());
    EXPECT_EQ(mediumRectangleRequests(), 1u);
    EXPECT_EQ(UIcontroller::attemptNumber, 1);
    EXPECT_EQ(logged(), (std::vector<Logged>{
                            {Service::Custom, "ON-FAIL-AD"},
                            {Service::Social, "ON-FAIL-AD - ShopSample - World - City1 - Level - 4"},
                        }));
}

TEST_F(AdMoments, PauseAndExitShowTheirInterstitialsAndOnlyExitLogs) {
    moments().SHOW_ON_PAUSE_AD();
    EXPECT_TRUE(net->primary->showing());
    EXPECT_TRUE(logged().empty());
    finishShow();

    // The pause used up the only primary interstitial and showing one does not reload it, so the
    // exit needs a new one loaded by hand.
    net->primary->load(AdFormat::Interstitial, "", AdsManager::consentRequest());
    ASSERT_TRUE(until(*d, [&] { return net->primary->ready(AdFormat::Interstitial, ""); }));
    moments().SHOW_ON_EXIT();
    EXPECT_TRUE(net->primary->showing());
    EXPECT_EQ(logged(), (std::vector<Logged>{
                            {Service::Custom, "ON-EXIT-AD"},
                            {Service::App, "ON-EXIT-AD - ShopSample"},
                            {Service::Social, "ON-EXIT-AD"},
                        }));
    EXPECT_EQ(UIcontroller::attemptNumber, 0) << "only level ends count";
}

// The pause is used here only to spend the loaded interstitial. With fills then scripted to fail,
// the exit finds nothing ready and its new request brings nothing either.
TEST_F(AdMoments, AnExitWithNothingReadyShowsNothingButStillLogs) {
    moments().SHOW_ON_PAUSE_AD();
    finishShow();
    // Slot 4 has no fail-over network: a miss asks for a new ad and shows none.
    net->primary->scriptFill(AdFormat::Interstitial, {false, 0});
    moments().SHOW_ON_EXIT();
    EXPECT_FALSE(net->anyShowing());
    EXPECT_EQ(logged().size(), 3u);
}

}  // namespace
