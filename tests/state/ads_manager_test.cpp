// The ad service over the local networks: set-up with the stored consent and
// the identifiers from the settings file, slot rotation and fail-over, the
// half-second block after a miss, slots and indices outside their tables,
// rewarded videos, banners, and the one service kept for the run.
#include "state/ads_manager.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ads_test_support.hpp"
#include "platform/core/engine.hpp"
#include "support/engine_test.hpp"

using namespace fk;
using ads_tests::ScriptedAds;
using ads_tests::settle;
using ads_tests::until;
using eng::AdFormat;
using Extras = std::map<std::string, std::string>;

namespace {

using I = InterstitialAdNetwork;
using R = RewardedAdNetwork;

// Builds a slot with only its full-screen networks set. Banner networks and rotation indices keep
// their defaults, and leaving out the rewarded arguments gives an empty list with no fail-over.
AdPlaceholder slotOf(std::vector<I> interstitials, I interstitialFail, std::vector<R> rewarded = {},
                     R rewardedFail = R::None) {
    AdPlaceholder p;
    p.interstitialAds = std::move(interstitials);
    p.interstitialFailAd = interstitialFail;
    p.rewardedAds = std::move(rewarded);
    p.rewardedFailAd = rewardedFail;
    return p;
}

// SetUp stops short of Initialize, so a test can first fill the slot table, write a settings file
// or script misses. Each test then decides when the service starts.
class AdService : public ::testing::Test {
protected:
    void SetUp() override {
        d = std::make_unique<eng::TestDriver>(testing_support::gameContent());
        ads = eng::createObject("Ads")->add<AdsManager>();
        net = std::make_unique<ScriptedAds>(*ads);
    }
    void TearDown() override {
        net.reset();
        d.reset();
    }

    // Starts the service and waits until both networks hold an interstitial and a rewarded video.
    // A test that scripts one of these to miss must call Initialize itself, since the wait would
    // run out. A failed ASSERT here leaves only this helper, not the calling test.
    void initialize(bool consent = false) {
        ads->Initialize(consent);
        ASSERT_TRUE(until(*d, [&] { return net->allReady(); }));
    }
    // Waits for the ad on screen to end.
    void finishShow() {
        ASSERT_TRUE(until(*d, [&] { return !net->anyShowing(); }));
    }
    // Counts every request for the format since set-up, filled or not, including the one
    // Initialize makes for interstitials and rewarded videos.
    size_t primaryRequests(AdFormat format) const {
        size_t n = 0;
        for (const auto& r : net->primary->requests()) n += r.format == format;
        return n;
    }

    ads_tests::AdStateGuard guard;
    std::unique_ptr<eng::TestDriver> d;
    AdsManager* ads = nullptr;
    std::unique_ptr<ScriptedAds> net;
};

TEST_F(AdService, TheConsentAnswerChoosesTheExtraOfEveryRequest) {
    const struct {
        bool consent;
        Extras extra;
    } cases[] = {{true, {{"color_bg", "9B30FF"}}}, {false, {{"npa", "1"}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.consent ? "consent given" : "consent refused");
        // The fixture has already run SetUp once. Rebuilding it for each case gives an empty
        // request list, so the exact list of formats below holds for one consent answer at a time.
        TearDown();
        SetUp();
        ads->adPlaceholdersList = {AdPlaceholder{}, AdPlaceholder{}};
        ads->adPlaceholdersList[1].bannerAd = BannerAdNetwork::Primary;
        ads->adPlaceholdersList[1].bigBannerAd = BigBannerAdNetwork::Primary;
        initialize(c.consent);
        EXPECT_EQ(AdsManager::userConsent, c.consent);
        ads->ShowBanner(1);
        ads->ShowBigBanner(1);
        std::vector<AdFormat> formats;
        for (const auto& r : net->primary->requests()) {
            formats.push_back(r.format);
            EXPECT_EQ(r.request.extras, c.extra) << eng::adFormatName(r.format);
        }
        // Initialize makes the first two requests, and each banner call adds one. Comparing the
        // whole list also proves that nothing else was asked for.
        EXPECT_EQ(formats, (std::vector<AdFormat>{AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner,
                                                  AdFormat::MediumRectangle}));
    }
}

TEST_F(AdService, IdentifiersComeFromTheSettingsFileAndAreEmptyWithoutOne) {
    // The stream is a temporary, so it is closed and the file complete before Initialize runs. The
    // service was created earlier, in SetUp, so the identifiers must be read during Initialize and
    // not when the service is added.
    std::ofstream(d->saveDir() / AdsManager::SettingsFile)
        << R"({"PrimaryAppId": "app-1", "PrimaryInterstitialId": "int-1", "PrimaryBannerId": "ban-1",
              "PrimaryBigBannerId": "mrec-1", "PrimaryRewardedVideoId": "rew-1", "VideoNetworkGameId": "game-1"})";
    ads->Initialize(false);
    EXPECT_EQ(net->primary->appId(), "app-1");
    EXPECT_EQ(net->video->appId(), "game-1");
    EXPECT_FALSE(net->video->testMode());
    EXPECT_EQ(net->video->initializeCount(), 1);
    // Requests are recorded as they are made, so no wait is needed, and the size check protects
    // the two indexed reads below.
    ASSERT_GE(net->primary->requests().size(), 2u);
    EXPECT_EQ(net->primary->requests()[0].placement, "int-1");
    EXPECT_EQ(net->primary->requests()[1].placement, "rew-1");
    // Initialize creates both banners without requesting an ad for them; a request follows only
    // when one is shown.
    EXPECT_TRUE(net->primary->hasBanner(AdFormat::Banner));
    EXPECT_TRUE(net->primary->hasBanner(AdFormat::MediumRectangle));

    // A new driver starts without the settings file, which gives the second half of the test.
    TearDown();
    SetUp();
    initialize();
    EXPECT_EQ(net->primary->appId(), "");
    EXPECT_EQ(net->video->appId(), "");
    EXPECT_EQ(net->primary->requests()[0].placement, "");
}

// The slot is fully filled in, so the missing Initialize is the only reason for nothing to show.
// The rotation index must also stay at 0: a refused call does not use up a network's turn.
TEST_F(AdService, NothingShowsBeforeSetUp) {
    ads->adPlaceholdersList = {AdPlaceholder{}, slotOf({I::Primary}, I::VideoNetwork, {R::Primary}, R::VideoNetwork)};
    ads->adPlaceholdersList[1].bannerAd = BannerAdNetwork::Primary;
    ads->ShowInterstitial(1);
    EXPECT_FALSE(ads->ShowRewardedVideo(1));
    ads->ShowBanner(1);
    ads->HideBanner();
    // Extra frames give a stray request or a late answer time to appear before the checks.
    settle(*d);
    EXPECT_FALSE(net->primary->initialized());
    EXPECT_FALSE(net->video->initialized());
    EXPECT_TRUE(net->primary->requests().empty());
    EXPECT_EQ(ads->adPlaceholdersList[1].interstitialAdCallIndex, 0);
}

TEST_F(AdService, ASlotCyclesThroughItsNetworksAndAnAdThatIsUsedUpFallsOver) {
    ads->adPlaceholdersList = {AdPlaceholder{}, slotOf({I::Primary, I::VideoNetwork}, I::VideoNetwork)};
    initialize();
    // A reference into the table, so it follows the index as the service moves it. Assigning a new
    // list would leave it dangling.
    const AdPlaceholder& slot = ads->adPlaceholdersList[1];

    // The index moves on after every call, whether the chosen network or its fail-over showed: 0
    // to 1, back to 0, then to 1 again.
    ads->ShowInterstitial(1);
    EXPECT_TRUE(net->primary->showing());
    EXPECT_EQ(slot.interstitialAdCallIndex, 1);
    finishShow();
    EXPECT_FALSE(net->primary->ready(AdFormat::Interstitial, "")) << "a shown interstitial is not asked for again";
    EXPECT_EQ(primaryRequests(AdFormat::Interstitial), 1u);

    // The video network loads its next interstitial by itself after a show, while the primary one
    // is asked again only when its turn comes and it has none.
    ASSERT_TRUE(until(*d, [&] { return net->video->ready(AdFormat::Interstitial, ""); }));
    ads->ShowInterstitial(1);
    EXPECT_TRUE(net->video->showing());
    EXPECT_EQ(slot.interstitialAdCallIndex, 0);
    finishShow();

    // The primary network's turn again: none loaded, so a new one is asked for
    // and the fail-over network shows.
    ASSERT_TRUE(until(*d, [&] { return net->video->ready(AdFormat::Interstitial, ""); }));
    ads->ShowInterstitial(1);
    EXPECT_EQ(primaryRequests(AdFormat::Interstitial), 2u);
    EXPECT_TRUE(net->video->showing());
    EXPECT_FALSE(ads->adfail) << "the fail-over showed an ad";
    EXPECT_EQ(slot.interstitialAdCallIndex, 1);
}

// Follows the primary request count: one from Initialize, a second from the first miss, still two
// while the block holds, and a third once it has run out.
TEST_F(AdService, AMissBlocksFurtherFailOversForHalfASecondOfGameTime) {
    net->primary->scriptFill(AdFormat::Interstitial, {false, 0});
    ads->adPlaceholdersList = {AdPlaceholder{}, slotOf({I::Primary}, I::None)};
    // Called directly because no interstitial will ever be ready here; a few frames are enough for
    // the failed answer to arrive.
    ads->Initialize(false);
    settle(*d);

    ads->ShowInterstitial(1);
    EXPECT_TRUE(ads->adfail);
    EXPECT_EQ(primaryRequests(AdFormat::Interstitial), 2u) << "the miss asks for a new ad";
    ads->ShowInterstitial(1);
    EXPECT_EQ(primaryRequests(AdFormat::Interstitial), 2u) << "a second call within half a second does nothing";

    // With the time scale at zero, sixty frames pass but no game time does, so the block must
    // hold. The scale goes back to 1 before the half second is counted.
    d->engine().time.timeScale = 0;
    d->step(60);
    EXPECT_TRUE(ads->adfail) << "the wait runs on game time";
    d->engine().time.timeScale = 1;
    d->advance(0.5);
    EXPECT_FALSE(ads->adfail);
    ads->ShowInterstitial(1);
    EXPECT_EQ(primaryRequests(AdFormat::Interstitial), 3u);
}

TEST_F(AdService, SlotsOutsideTheTableShowNothingAndRotationIndicesWrapToTheirList) {
    ads->adPlaceholdersList = {AdPlaceholder{},
                               slotOf({I::VideoNetwork, I::Primary}, I::None, {R::VideoNetwork, R::Primary})};
    // Both indices lie outside a list of two. 3 wraps to 1, and -1 must wrap to 1 as well,
    // although the C++ remainder of -1 by 2 is -1. After the show the index moves on from 1 to 0.
    ads->adPlaceholdersList[1].interstitialAdCallIndex = 3;
    ads->adPlaceholdersList[1].rewardedAdCallIndex = -1;
    ads->adPlaceholdersList[1].bannerAd = BannerAdNetwork::Primary;
    initialize();
    size_t before = net->primary->requests().size();
    // One just past the end of the two-slot table, one far past it and one negative.
    for (int outside : {2, 9, -1}) {
        ads->ShowInterstitial(outside);
        EXPECT_FALSE(ads->ShowRewardedVideo(outside));
        ads->ShowBanner(outside);
        ads->ShowBigBanner(outside);
    }
    EXPECT_FALSE(net->anyShowing());
    EXPECT_EQ(net->primary->requests().size(), before);

    ads->ShowInterstitial(1);  // index 3 of two: the second entry
    EXPECT_TRUE(net->primary->showing());
    EXPECT_EQ(ads->adPlaceholdersList[1].interstitialAdCallIndex, 0);
    finishShow();
    EXPECT_TRUE(ads->ShowRewardedVideo(1));  // index -1 of two: the second entry
    EXPECT_TRUE(net->primary->showing());
    EXPECT_EQ(ads->adPlaceholdersList[1].rewardedAdCallIndex, 0);
}

// The return value says whether a video started, from either network. Slot 1 has a choice and a
// fail-over, slot 2 names a network value outside the driven ones, and slot 3 has an empty list.
TEST_F(AdService, ARewardedVideoStartsFromTheChosenOrTheFailOverNetworkOrNotAtAll) {
    ads->adPlaceholdersList = {AdPlaceholder{}, slotOf({}, I::None, {R::Primary}, R::VideoNetwork),
                               slotOf({}, I::None, {static_cast<R>(3)}, R::Primary), slotOf({}, I::None)};
    initialize();
    EXPECT_TRUE(ads->ShowRewardedVideo(1));
    EXPECT_TRUE(net->primary->showing());
    finishShow();

    // The primary video is used up: a new one is asked for, the video network shows.
    net->primary->scriptFill(AdFormat::Rewarded, {false, 0});
    EXPECT_TRUE(ads->ShowRewardedVideo(1));
    EXPECT_TRUE(net->video->showing());
    finishShow();

    EXPECT_FALSE(ads->ShowRewardedVideo(2)) << "a network the game does not drive shows nothing";
    EXPECT_FALSE(ads->ShowRewardedVideo(3)) << "an empty list shows nothing";
    net->video->scriptFill(AdFormat::Rewarded, {false, 0});
    // This load is scripted to miss, which leaves the video network without a rewarded video. The
    // primary network still misses too, so slot 1 has neither its choice nor its fail-over.
    net->video->load(AdFormat::Rewarded, "rewardedVideo", {});
    settle(*d);
    EXPECT_FALSE(ads->ShowRewardedVideo(1)) << "nothing ready on either network";
}

TEST_F(AdService, BannersLoadAFreshAdEachTimeTheyAreShownAndHide) {
    ads->adPlaceholdersList = {AdPlaceholder{}, AdPlaceholder{}, AdPlaceholder{}};
    ads->adPlaceholdersList[1].bannerAd = BannerAdNetwork::Primary;
    ads->adPlaceholdersList[2].bigBannerAd = BigBannerAdNetwork::Primary;
    initialize();
    // The slots are swapped on purpose: slot 2 has only a big banner and slot 1 only a small one,
    // so neither call may borrow the other's network.
    ads->ShowBanner(2);
    ads->ShowBigBanner(1);
    EXPECT_EQ(primaryRequests(AdFormat::Banner) + primaryRequests(AdFormat::MediumRectangle), 0u)
        << "slots without a banner network show none";

    ads->ShowBanner(1);
    ads->ShowBigBanner(2);
    // The banner is already up or on its way, yet showing it again makes a second request.
    ads->ShowBanner(1);
    EXPECT_EQ(primaryRequests(AdFormat::Banner), 2u);
    // A banner counts as shown only once its ad has arrived, so this needs frames.
    ASSERT_TRUE(until(*d, [&] {
        return net->primary->bannerShown(AdFormat::Banner) && net->primary->bannerShown(AdFormat::MediumRectangle);
    }));
    // The two banners hide separately: the rectangle stays up until its own call.
    ads->HideBanner();
    EXPECT_FALSE(net->primary->bannerShown(AdFormat::Banner));
    EXPECT_TRUE(net->primary->bannerShown(AdFormat::MediumRectangle));
    ads->HideBigBanner();
    EXPECT_FALSE(net->primary->bannerShown(AdFormat::MediumRectangle));
}

TEST_F(AdService, OneServiceIsKeptForTheRunAndALaterCopyRemovesItself) {
    // The first service needs a frame to start and move to the kept scene before a second one is
    // added.
    d->step();
    EXPECT_EQ(AdsManager::Instance.get(), ads);
    EXPECT_EQ(ads->object().scene(), d->engine().scenes().kept());
    // The copy's object is destroyed by the next step, so this pointer must not be followed after
    // it.
    auto* copy = eng::createObject("Ads2")->add<AdsManager>();
    d->step();
    EXPECT_EQ(AdsManager::Instance.get(), ads);
    EXPECT_EQ(eng::findObject("Ads2"), nullptr);
    (void)copy;
}

}  // namespace
