// The shop pop-up of the shop sample scene, played through taps: the tabs,
// the free coin and gem videos paid through the reward dispatcher once per
// video with the fly-in to the wallet bar and the cooldown, skipped and failed
// videos that pay nothing, the panel's own close button, and the kinds of
// reward that other screens ask for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ads_test_support.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/ui/ui.hpp"
#include "state/currency_controller.hpp"
#include "state/inapp_store_controller.hpp"
#include "state_test_support.hpp"
#include "support/engine_test.hpp"

using namespace fk;
using ads_tests::ScriptedAds;
using ads_tests::settle;
using ads_tests::until;
using eng::AdFormat;
using eng::AdViewer;

namespace {

// The tests tap through the shop scene while scripted networks play the videos. A request stores a
// reward kind in InappStoreController::videoResult, the video ends on a later frame, and a
// finished one pays the stored kind into the CurrencyController. Because payment comes later, the
// tests wait with until() or settle() before reading the wallet. The controllers are reached
// through static members, so the order of building and tearing down matters, and AdStateGuard
// takes care of the ad state between tests.
const std::string Panel = "/Canvas/Shop/Panel";
const std::string FreeCoins = Panel + "/CoinTab/FreeCoins";
const std::string FreeGem = Panel + "/GemTab/FreeGem";

class Shop : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::make_unique<state_tests::TempFolder>();
        start();
    }
    void TearDown() override {
        // The scripted networks were built on the AdsManager, so they go before the driver that
        // runs its scene.
        net.reset();
        d.reset();
    }

    void start() {
        d = std::make_unique<eng::TestDriver>(state_tests::savedIn(folder->path()));
        ASSERT_TRUE(d->loadScene("ShopSample"));
        // The scene has to be loaded before AdsManager::Instance is used, and the scripted
        // networks have to be in place before Initialize asks for ads.
        net = std::make_unique<ScriptedAds>(*AdsManager::Instance);
        AdsManager::Instance->Initialize(false);
        // Waiting here means that a tap in a test finds a loaded video and doesn't depend on how
        // long loading takes.
        ASSERT_TRUE(until(*d, [&] { return net->allReady(); }));
    }
    void open() {
        ASSERT_FALSE(d->active("/Canvas/Shop")) << "the pop-up starts closed";
        ASSERT_TRUE(d->tap("/Canvas/ShopButton"));
        ASSERT_TRUE(d->active("/Canvas/Shop"));
        // Gives the opened pop-up one frame to update its buttons before a test reads them.
        d->step();
    }
    eng::Button* button(const std::string& path) { return d->find(path)->get<eng::Button>(); }
    // Looked up afresh on each use, because loading the scene again can put another controller
    // behind the static.
    static CurrencyController& wallet() { return *CurrencyController::_currencyController; }
    // The centre of a UI object on its canvas.
    eng::Vec2 centre(const std::string& path) {
        eng::Rect r;
        eng::UiXform x;
        EXPECT_TRUE(eng::uiFrame(*d->find(path), r, x)) << path;
        return x.apply(r).center();
    }

    // Declared first and so destroyed last, after the networks, the driver and the folder.
    ads_tests::AdStateGuard guard;
    std::unique_ptr<state_tests::TempFolder> folder;
    std::unique_ptr<eng::TestDriver> d;
    std::unique_ptr<ScriptedAds> net;
};

TEST_F(Shop, TheTabsSwapTheirContentsAndLooks) {
    open();
    EXPECT_TRUE(d->active(Panel + "/CoinTab"));
    EXPECT_FALSE(d->active(Panel + "/GemTab"));
    ASSERT_TRUE(d->tap(Panel + "/GemTabButton"));
    EXPECT_FALSE(d->active(Panel + "/CoinTab"));
    EXPECT_TRUE(d->active(Panel + "/GemTab"));
    // The picture name is the visible sign of the chosen tab. Both buttons are checked, since one
    // could change without the other.
    EXPECT_EQ(d->find(Panel + "/GemTabButton")->get<eng::Image>()->picture.name, "button_orange");
    EXPECT_EQ(d->find(Panel + "/CoinTabButton")->get<eng::Image>()->picture.name, "button_gray");
    ASSERT_TRUE(d->tap(Panel + "/CoinTabButton"));
    EXPECT_TRUE(d->active(Panel + "/CoinTab"));
    EXPECT_EQ(d->find(Panel + "/CoinTabButton")->get<eng::Image>()->picture.name, "button_orange");
}

TEST_F(Shop, AFinishedFreeCoinVideoPaysOnceFliesTheCoinToTheWalletBarAndLocksTheButton) {
    open();
    ASSERT_TRUE(button(FreeCoins)->interactable) << "the first video is free at once";
    ASSERT_TRUE(d->tap(FreeCoins));
    // Checked right after the tap, with no frame in between, so a quick second tap can't ask for
    // another video.
    EXPECT_FALSE(button(FreeCoins)->interactable) << "locked as soon as the video is asked for";
    ASSERT_TRUE(until(*d, [&] { return wallet().TotalCurrency() == 20; }));
    EXPECT_TRUE(InappStoreController::videoResult.empty());
    auto saved = d->readSaveFile("Currency.dat");
    ASSERT_TRUE(saved);
    // The payment has to reach the file as well as memory, or the coins would be lost on the next
    // start.
    EXPECT_NE(saved->find("TotalCurrency=\"20\""), std::string::npos);

    // The copy is created under the tapped button, and its name carries the suffix given to
    // instantiated objects.
    const std::string fly = FreeCoins + "/ShopCoinFly(Clone)";
    ASSERT_TRUE(d->find(fly));
    EXPECT_FLOAT_EQ(d->find(fly)->localScale().x, 60);
    // By 0.55 seconds the flight has reached the icon, and the copy still exists for a while. The
    // following 0.5 brings it to 1.05, past its one second of life.
    d->advance(0.55);
    eng::Vec2 at = centre(fly), icon = centre("/Canvas/TopBar/CoinIcon");
    EXPECT_NEAR(at.x, icon.x, 0.5f);
    EXPECT_NEAR(at.y, icon.y, 0.5f);
    d->advance(0.5);
    EXPECT_FALSE(d->find(fly)) << "the copy goes a second after it started";

    settle(*d);
    EXPECT_EQ(wallet().TotalCurrency(), 20) << "the rest of the video's events pay nothing";
    EXPECT_FALSE(button(FreeCoins)->interactable);
    // More than a second of game time has passed, yet the full ten minutes remain: the cooldown
    // follows the device clock, which stands still until the test moves it.
    EXPECT_EQ(d->find(Panel + "/CoinTab/Countdown")->get<eng::Text>()->text, "0h 10m 00s");
    // 600 seconds is exactly the ten minutes shown, so the button has to open at the limit itself
    // and not a second later.
    d->deviceClock()->advanceSeconds(600);
    d->step();
    EXPECT_TRUE(button(FreeCoins)->interactable) << "usable again once the cooldown is over";
}

TEST_F(Shop, TheSecondVideoComesFromTheVideoNetworkAndPaysTheGem) {
    open();
    ASSERT_TRUE(d->tap(FreeCoins));
    ASSERT_TRUE(until(*d, [&] { return wallet().TotalCurrency() == 20; }));
    ASSERT_TRUE(d->tap(Panel + "/GemTabButton"));
    d->step();
    ASSERT_TRUE(button(FreeGem)->interactable);
    // The starting count is kept, so the test doesn't depend on how many gems a new wallet holds.
    int gems = wallet().TotalGems();
    // Counts the requests for the rewarded placement alone, so other kinds of ad loaded by this
    // network don't disturb the comparison.
    auto rewardedRequests = [&] {
        size_t n = 0;
        for (const auto& r : net->video->requests()) n += r.placement == "rewardedVideo";
        return n;
    };
    size_t before = rewardedRequests();
    ASSERT_TRUE(d->tap(FreeGem));
    EXPECT_EQ(rewardedRequests(), before + 1) << "the video network showed and fills its placement again";
    ASSERT_TRUE(until(*d, [&] { return wallet().TotalGems() == gems + 1; }));
    ASSERT_TRUE(d->find(FreeGem + "/ShopGemFly(Clone)"));
    d->advance(0.55);
    eng::Vec2 at = centre(FreeGem + "/ShopGemFly(Clone)"), icon = centre("/Canvas/TopBar/GemIcon");
    EXPECT_NEAR(at.x, icon.x, 0.5f);
    EXPECT_NEAR(at.y, icon.y, 0.5f);
    settle(*d);
    EXPECT_EQ(wallet().TotalGems(), gems + 1);
    EXPECT_FALSE(button(FreeGem)->interactable);
    // The start of the cooldown is stored as text holding clock ticks. It can be compared exactly
    // because the device clock hasn't moved since the payment.
    EXPECT_EQ(d->engine().prefs().getString("VideoGemTimer"), std::to_string(d->deviceClock()->now().ticks()));
}

struct UnpaidCase {
    const char* what;
    AdViewer viewer;
};

TEST_F(Shop, ASkippedOrFailedVideoPaysNothingAndLocksTheButtonUntilTheSceneRestarts) {
    const UnpaidCase cases[] = {{"skipped", AdViewer::Skip}, {"failed", AdViewer::Fail}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases share one test body, so the fixture is taken down and rebuilt by hand. The
        // static ad state is reset in between, when no driver or network is using it, and a new
        // folder keeps the wallet at zero.
        TearDown();
        ads_tests::AdStateGuard::reset();
        folder = std::make_unique<state_tests::TempFolder>();
        start();
        // Set after start(), which makes the networks anew, and before the tap that shows the
        // video.
        net->viewing(AdFormat::Rewarded, c.viewer);
        open();
        ASSERT_TRUE(d->tap(FreeCoins));
        ASSERT_TRUE(until(*d, [&] { return !net->anyShowing(); }));
        settle(*d);
        EXPECT_EQ(wallet().TotalCurrency(), 0);
        EXPECT_FALSE(button(FreeCoins)->interactable);
        EXPECT_EQ(InappStoreController::videoResult, "rewardCoins") << "the kind stays stored";
        // No start time is stored, so after a reload nothing counts as a running cooldown.
        EXPECT_FALSE(d->engine().prefs().has("VideoCoinTimer"));

        // Loaded again in the same driver with the same preferences: the lock belongs to the
        // scene's objects and goes with them.
        ASSERT_TRUE(d->loadScene("ShopSample"));
        open();
        EXPECT_TRUE(button(FreeCoins)->interactable) << "a cooldown that never started does not lock the reward";
    }
}

TEST_F(Shop, ClosingTheAdPanelEarlySkipsAndWatchingItToTheEndPays) {
    // The viewer now watches the panel for its whole countdown, which leaves time to press Close.
    // The short countdown below applies to the video network, which comes second.
    net->viewing(AdFormat::Rewarded, AdViewer::Watch);
    net->video->setCountdownSeconds(AdFormat::Rewarded, 0.5);
    open();
    ASSERT_TRUE(d->tap(FreeCoins));
    ASSERT_TRUE(d->active("/DisplayAds/FullScreen"));
    // Pressed before the countdown ends, so this counts as a skip and the wallet must stay at
    // zero.
    ASSERT_TRUE(d->tap("/DisplayAds/FullScreen/Close"));
    settle(*d);
    EXPECT_FALSE(d->active("/DisplayAds/FullScreen"));
    EXPECT_EQ(wallet().TotalCurrency(), 0);

    // The globe's two-gem request: the video network's turn, watched to its end.
    InappStoreController::_instance->SHOW_REWARDED("reward2Gems");
    EXPECT_TRUE(d->active("/VideoAds/FullScreen"));
    // The request returns while the panel is still up; the gems come on a later frame, when the
    // countdown has run out.
    EXPECT_EQ(wallet().TotalGems(), 0) << "nothing is paid inside the request";
    ASSERT_TRUE(until(*d, [&] { return wallet().TotalGems() == 2; }));
    EXPECT_FALSE(d->active("/VideoAds/FullScreen"));
    EXPECT_EQ(eng::findObject("ShopGemFly(Clone)"), nullptr) << "no fly-in for the globe's reward";
    EXPECT_FALSE(d->engine().prefs().has("VideoGemTimer")) << "and no cooldown";
}

TEST_F(Shop, AFinishedVideoPaysTheKindStoredLastAndNothingOnceItIsPaid) {
    open();
    // The third value shows whether the stored kind is cleared: the doubled coins and the two gems
    // leave it empty, while an unknown kind pays nothing and stays.
    const struct {
        const char* kind;
        int gems;
        const char* left;  // the kind stored afterwards
    } kinds[] = {
        {"rewardCoins2X", 0, ""}, {"", 0, ""}, {"something else", 0, "something else"}, {"reward2Gems", 2, ""}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        // Every other video comes from the video network, or from it as the fail-over.
        ASSERT_TRUE(
            until(*d, [&] { return !net->anyShowing() && net->video->ready(AdFormat::Rewarded, "rewardedVideo"); }));
        // Written straight into the static and then shown with ShowAd_Time, so the test chooses
        // the kind without going through a button or its cooldown.
        InappStoreController::videoResult = k.kind;
        InappStoreController::_instance->ShowAd_Time();
        ASSERT_TRUE(net->anyShowing());
        ASSERT_TRUE(until(*d, [&] { return !net->anyShowing(); }));
        settle(*d);
        EXPECT_EQ(wallet().TotalCurrency(), 0);
        // The gems stay at zero through the first three rows and reach 2 with the last, so the
        // order of the table matters: the total is never reset between rows.
        EXPECT_EQ(wallet().TotalGems(), k.gems);
        EXPECT_EQ(InappStoreController::videoResult, k.left);
    }
    // Only the ad layer reaches the payment: no scene can call it by name.
    const eng::TypeInfo& type = eng::typeOf<InappStoreController>();
    EXPECT_EQ(type.method("AdCallbackhanler_time"), nullptr);
    EXPECT_EQ(type.method("RewardResult"), nullptr);
}

}  // namespace
