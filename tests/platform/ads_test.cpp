// The local ad networks: answers that come from the worker and reach the
// listener on the game thread in a later frame, the request log with its
// extras, scripted fills and viewings, the full-screen panel with its
// countdown and close button, banners drawn in their places, and a network
// that goes while answers are on their way.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/ads/local_ad_network.hpp"
#include "platform/core/engine.hpp"
#include "platform/ui/ui.hpp"
#include "support/engine_test.hpp"

using namespace eng;

namespace {

using Kind = AdEvent::Kind;

// Keeps the three fields that tests compare as a whole. The message and the show id stay in the
// full events kept beside it.
struct Heard {
    Kind kind;
    AdFormat format;
    std::string placement;
    bool operator==(const Heard&) const = default;
};

// gtest prints values through this operator, so a failed comparison shows readable event names
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Heard& h) {
    return out << adEventName(h.kind) << " " << adFormatName(h.format) << " " << h.placement;
}

// A driver and the two networks, every answer immediate unless a test says otherwise.
class LocalAds : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver is built first because the networks work within its engine; TearDown takes
        // them down in the opposite order.
        driver = std::make_unique<TestDriver>(testing_support::testContent());
        display = std::make_unique<LocalDisplayNetwork>();
        video = std::make_unique<LocalVideoNetwork>();
        // The casts give both elements the same base pointer type, which a braced list in a
        // range-for needs.
        for (LocalAdNetwork* n :
             {static_cast<LocalAdNetwork*>(display.get()), static_cast<LocalAdNetwork*>(video.get())}) {
            // Fills every format successfully with no delay. A test that wants a failure or a wait
            // scripts its own format again before it loads.
            for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner, AdFormat::MediumRectangle})
                n->scriptFill(f, {true, 0});
            // The three lists grow together, so an index means the same event in each of them
            // until a test clears one. The listener holds this fixture's pointer, so the networks
            // must be gone before the lists are.
            n->setListener([this](const AdEvent& e) {
                heard.push_back({e.kind, e.format, e.placement});
                events.push_back(e);
                threads.push_back(std::this_thread::get_id());
            });
        }
    }
    void TearDown() override {
        // The networks go before their engine.
        display.reset();
        video.reset();
        driver.reset();
    }

    // Frames until the condition holds; the worker answers in real time, so
    // each frame leaves it a moment. False after a few seconds.
    bool until(const std::function<bool()>& condition) {
        // The limit is in real time and not in frames, because the worker's delay does not depend
        // on how fast the frames run. A steady clock keeps changes to the system time out of it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before the first frame, so a wait for something already true
        // steps nothing.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            driver->step();
        }
        return true;
    }
    // Counts every event heard so far and not only new ones. A test that has already heard two and
    // expects one more waits for 3, or clears the list first.
    bool waitFor(size_t count) {
        return until([&] { return heard.size() >= count; });
    }
    // Frames until the answers already asked for have come back.
    void settle() {
        // Five short frames, about 10 milliseconds in all, which suits answers scripted without
        // delay. It serves mostly before checks that nothing more arrived, where there is no
        // condition to wait for.
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            driver->step();
        }
    }

    std::unique_ptr<TestDriver> driver;
    std::unique_ptr<LocalDisplayNetwork> display;
    std::unique_ptr<LocalVideoNetwork> video;
    std::vector<Heard> heard;
    std::vector<AdEvent> events;
    std::vector<std::thread::id> threads;
};

TEST_F(LocalAds, AnswersComeFromTheWorkerAndReachTheListenerOnTheGameThreadInALaterFrame) {
    display->initialize("app", false);
    // The braces nest because the request wraps a map of extras: the inner pair is one key with
    // its value.
    AdRequest request{{{"npa", "1"}}};
    display->load(AdFormat::Interstitial, "unit-i", request);
    EXPECT_TRUE(heard.empty()) << "nothing is told inside the call";
    // Even with an immediate fill the ad is not ready yet, since no frame has run to bring the
    // answer over.
    EXPECT_FALSE(display->ready(AdFormat::Interstitial, "unit-i"));
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(heard, (std::vector<Heard>{{Kind::Loaded, AdFormat::Interstitial, "unit-i"}}));
    EXPECT_TRUE(display->ready(AdFormat::Interstitial, "unit-i"));
    // The worker must be another thread, or the next check, that the listener ran on this one,
    // would prove nothing about the hand-over.
    EXPECT_NE(display->workerThread(), std::this_thread::get_id());
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads[0], std::this_thread::get_id());

    // Showing uses up the loaded ad inside the call, so readiness is lost at once while the Opened
    // event still waits for a later frame.
    ASSERT_TRUE(display->show(AdFormat::Interstitial, "unit-i"));
    EXPECT_EQ(heard.size(), 1u) << "the show's events come later too";
    EXPECT_FALSE(display->ready(AdFormat::Interstitial, "unit-i")) << "an ad shows once";
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(heard.back(), (Heard{Kind::Opened, AdFormat::Interstitial, "unit-i"}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(LocalAds, EveryRequestIsRecordedWithItsExtrasAndAnEmptyFillFails) {
    display->initialize("app", true);
    // Replaces the fill from SetUp for rewarded ads only; the interstitial still loads. The text
    // is what the failure event must carry.
    display->scriptFill(AdFormat::Rewarded, {false, 0, "nothing to show"});
    display->load(AdFormat::Rewarded, "unit-r", {{{"color_bg", "9B30FF"}}});
    display->load(AdFormat::Interstitial, "unit-i", {{{"npa", "1"}}});
    // Waits for one failure and one success. The failure is then looked up by its kind, so the
    // test does not depend on which answer arrives first.
    ASSERT_TRUE(waitFor(2));
    ASSERT_EQ(display->requests().size(), 2u);
    EXPECT_EQ(display->requests()[0].format, AdFormat::Rewarded);
    EXPECT_EQ(display->requests()[0].placement, "unit-r");
    // Each request keeps its own extras: the colour belongs to the first and must not leak into
    // the second.
    EXPECT_EQ(display->requests()[0].request.extras, (std::map<std::string, std::string>{{"color_bg", "9B30FF"}}));
    EXPECT_EQ(display->requests()[1].request.extras, (std::map<std::string, std::string>{{"npa", "1"}}));
    EXPECT_EQ(display->requests()[0].network, "Display");
    EXPECT_TRUE(display->testMode());
    auto failed =
        std::find_if(events.begin(), events.end(), [](const AdEvent& e) { return e.kind == Kind::FailedToLoad; });
    ASSERT_NE(failed, events.end());
    EXPECT_EQ(failed->placement, "unit-r");
    EXPECT_EQ(failed->message, "nothing to show");
    EXPECT_FALSE(display->ready(AdFormat::Rewarded, "unit-r"));
    // A refused show is told by the return value alone; the count after settling stays at 2.
    EXPECT_FALSE(display->show(AdFormat::Rewarded, "unit-r"));
    settle();
    EXPECT_EQ(heard.size(), 2u) << "a show with nothing ready tells nothing";
}

TEST_F(LocalAds, NothingLoadsBeforeSetUp) {
    // Without initialize the load is dropped altogether: it is not recorded, not answered, and not
    // kept for later.
    display->load(AdFormat::Interstitial, "unit-i", {});
    settle();
    EXPECT_TRUE(display->requests().empty());
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(display->show(AdFormat::Interstitial, "unit-i"));
}

TEST_F(LocalAds, TheVideoNetworkFillsItsPlacementsByItselfAndAgainAfterEachShow) {
    video->initialize("game", false);
    // No load is called here, so both answers come from requests the network made itself during
    // initialize.
    ASSERT_TRUE(waitFor(2));
    ASSERT_EQ(video->requests().size(), 2u);
    EXPECT_EQ(video->requests()[0].placement, "video");
    EXPECT_EQ(video->requests()[1].placement, "rewardedVideo");
    EXPECT_EQ(video->requests()[1].format, AdFormat::Rewarded);
    EXPECT_TRUE(video->ready(AdFormat::Interstitial, "")) << "the empty placement is the default one";
    EXPECT_TRUE(video->ready(AdFormat::Rewarded, "rewardedVideo"));
    // A scripted viewing ends the ad without a player, here by finishing with no delay.
    video->scriptViewing(AdFormat::Interstitial, {AdViewer::Finish, 0});
    ASSERT_TRUE(video->show(AdFormat::Interstitial, ""));
    // The request for the refill is made inside show, before any frame runs, so the log is already
    // at 3 here.
    EXPECT_EQ(video->requests().size(), 3u);
    // The ad was shown through the empty name, yet the refill is found under "video", so both
    // names lead to the same placement.
    ASSERT_TRUE(until([&] { return video->ready(AdFormat::Interstitial, "video"); }));
}

// One scripted viewing and the events it must end with. Loaded events are left out of the list,
// because only one of the networks refills by itself.
struct ViewingCase {
    const char* what;
    bool onDisplay;
    AdFormat format;
    AdViewer viewer;
    std::vector<Kind> heard;  // after the show
};

// gtest calls this to print the parameter. Without it a failing case would be shown as the bytes
// of the struct.
void PrintTo(const ViewingCase& c, std::ostream* out) { *out << c.what; }

class ScriptedViewing : public LocalAds, public ::testing::WithParamInterface<ViewingCase> {};

TEST_P(ScriptedViewing, EndsWithTheNetworksOwnEvents) {
    const ViewingCase& c = GetParam();
    // The two networks are siblings, so the first is cast to their base and the second converts to
    // match. The rest of the test then works on either one.
    LocalAdNetwork& n = c.onDisplay ? static_cast<LocalAdNetwork&>(*display) : *video;
    n.initialize("id", false);
    // The display network takes whatever name the test loads under, while the video network is
    // used through the two placements it fills itself.
    std::string placement = c.onDisplay ? "unit" : (c.format == AdFormat::Rewarded ? "rewardedVideo" : "video");
    if (c.onDisplay) n.load(c.format, placement, {});
    ASSERT_TRUE(until([&] { return n.ready(c.format, placement); }));
    // Must be set before the show. The viewing lasts 0.01 seconds, long enough for showing() to be
    // seen true right after the call.
    n.scriptViewing(c.format, {c.viewer, 0.01});
    // Marks where the show's events begin, so the Loaded events from preparing the ad are not
    // counted.
    size_t before = heard.size();
    ASSERT_TRUE(n.show(c.format, placement));
    EXPECT_TRUE(n.showing());
    ASSERT_TRUE(until([&] { return !n.showing(); }));
    // The ad can be over before its last events are delivered, so a few more frames run before the
    // list is read.
    settle();
    std::vector<Kind> after;
    for (size_t i = before; i < heard.size(); ++i)
        if (heard[i].kind != Kind::Loaded) after.push_back(heard[i].kind);  // the video network refills meanwhile
    EXPECT_EQ(after, c.heard);
    EXPECT_FALSE(n.screen().panelOpen());
    for (size_t i = before; i < events.size(); ++i)
        if (events[i].kind != Kind::Loaded) {
            // Zero would mean an event tied to no show, so each event of a viewing, a failed one
            // included, must carry a number.
            EXPECT_NE(events[i].showId, 0u);
        }
}

// The networks end differently: a finished rewarded ad gives Rewarded and then Closed on the
// display network, but a single Finished on the video one. A failed viewing never opens on either.
INSTANTIATE_TEST_SUITE_P(
    LocalAds, ScriptedViewing,
    ::testing::Values(
        ViewingCase{"display rewarded finished",
                    true,
                    AdFormat::Rewarded,
                    AdViewer::Finish,
                    {Kind::Opened, Kind::Rewarded, Kind::Closed}},
        ViewingCase{"display rewarded skipped", true, AdFormat::Rewarded, AdViewer::Skip, {Kind::Opened, Kind::Closed}},
        ViewingCase{"display rewarded failed", true, AdFormat::Rewarded, AdViewer::Fail, {Kind::Failed}},
        ViewingCase{"display interstitial finished",
                    true,
                    AdFormat::Interstitial,
                    AdViewer::Finish,
                    {Kind::Opened, Kind::Closed}},
        ViewingCase{
            "video rewarded finished", false, AdFormat::Rewarded, AdViewer::Finish, {Kind::Opened, Kind::Finished}},
        ViewingCase{"video rewarded skipped", false, AdFormat::Rewarded, AdViewer::Skip, {Kind::Opened, Kind::Skipped}},
        ViewingCase{"video rewarded failed", false, AdFormat::Rewarded, AdViewer::Fail, {Kind::Failed}},
        ViewingCase{"video interstitial finished",
                    false,
                    AdFormat::Interstitial,
                    AdViewer::Finish,
                    {Kind::Opened, Kind::Finished}}),
    [](const auto& info) {
        // Spaces are not allowed in test names, so "video rewarded failed" becomes
        // "video_rewarded_failed".
        std::string n = info.param.what;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST_F(LocalAds, ThePanelCountsDownInRealTimeAndItsCloseButtonCutsTheAdShort) {
    display->initialize("app", false);
    // One second keeps the real wait short and still leaves time to tap the close button before
    // the countdown ends.
    display->setCountdownSeconds(AdFormat::Rewarded, 1);
    display->load(AdFormat::Rewarded, "unit-r", {});
    ASSERT_TRUE(waitFor(1));

    // No viewing is scripted, so this ad ends only through its button or its countdown.
    ASSERT_TRUE(display->show(AdFormat::Rewarded, "unit-r"));
    driver->step();
    ASSERT_TRUE(driver->active("/DisplayAds/FullScreen"));
    EXPECT_EQ(driver->find("/DisplayAds/FullScreen/Title")->get<Text>()->text, "Advertisement");
    // The label still reads 1 after the first frame, so the countdown shows whole seconds not yet
    // run out.
    EXPECT_EQ(driver->find("/DisplayAds/FullScreen/Countdown")->get<Text>()->text, "1");
    ASSERT_TRUE(driver->tap("/DisplayAds/FullScreen/Close"));
    settle();
    EXPECT_FALSE(driver->active("/DisplayAds/FullScreen"));
    EXPECT_EQ(heard.back().kind, Kind::Closed);
    // Closing early must never pay out: a Rewarded event here would give the prize for an ad that
    // was not watched.
    EXPECT_TRUE(std::none_of(heard.begin(), heard.end(), [](const Heard& h) { return h.kind == Kind::Rewarded; }));

    // Watched to the end, also while the game is paused.
    heard.clear();
    // The list was just cleared, so the next wait counts from zero and the final comparison holds
    // this second ad alone.
    display->load(AdFormat::Rewarded, "unit-r", {});
    ASSERT_TRUE(waitFor(1));
    // Stops scaled game time. A countdown that ran on it would never end, and stepUntil would give
    // up at its limit.
    driver->engine().time.timeScale = 0;
    ASSERT_TRUE(display->show(AdFormat::Rewarded, "unit-r"));
    ASSERT_TRUE(driver->stepUntil([&] { return !display->showing(); }, 200));
    settle();
    std::vector<Kind> kinds;
    for (const auto& h : heard) kinds.push_back(h.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Loaded, Kind::Opened, Kind::Rewarded, Kind::Closed}));
}

TEST_F(LocalAds, APanelUpTakesTheTapsAndASecondAdWaitsForIt) {
    display->initialize("app", false);
    display->load(AdFormat::Interstitial, "a", {});
    display->load(AdFormat::Rewarded, "b", {});
    ASSERT_TRUE(waitFor(2));
    ASSERT_TRUE(display->show(AdFormat::Interstitial, "a"));
    // The refused show must not use up the ad, which the readiness check below confirms.
    EXPECT_FALSE(display->show(AdFormat::Rewarded, "b"));
    EXPECT_TRUE(display->ready(AdFormat::Rewarded, "b")) << "still there for later";
    // The panel needs a frame to be laid out before a raycast can hit it.
    driver->step();
    Vec2 centre = driver->backend().screenSize() * 0.5f;
    EventSystem::Hit hit = eventSystem().raycast(centre);
    ASSERT_NE(hit.graphic, nullptr);
    EXPECT_EQ(hit.graphic->object().path(), "/DisplayAds/FullScreen") << "the backdrop catches taps meant for the game";
}

// The second network's full-screen ad over the first network's medium
// rectangle: the ad is drawn on top, and takes the taps.
TEST_F(LocalAds, AFullScreenAdIsDrawnOverEveryNetworksBanners) {
    display->initialize("app", false);
    video->initialize("app", false);
    // The banner sits in the bottom right corner, and the raycast at the end is aimed at that same
    // corner.
    display->createBanner(AdFormat::MediumRectangle, "unit-m", BannerPosition::BottomRight);
    display->loadBanner(AdFormat::MediumRectangle, {});
    video->load(AdFormat::Interstitial, "a", {});
    // Each network answers on its own worker, in either order.
    ASSERT_TRUE(until([&] { return video->ready(AdFormat::Interstitial, "a") && heard.size() >= 2; }));
    // The video network also fills its own placements, so two events may have been heard before
    // the banner's answer is in. The wait for both drawn batches below covers that case.
    ASSERT_TRUE(video->show(AdFormat::Interstitial, "a"));
    display->showBanner(AdFormat::MediumRectangle);  // shown after the ad opened
    // Gives the position of an object's first non-empty batch in the frame's draw list, or -1 if
    // it drew nothing. A later batch is painted over an earlier one, so a larger index means
    // further on top.
    auto drawnAt = [&](const std::string& path) {
        const auto& batches = driver->backend().drawList().batches();
        for (size_t i = 0; i < batches.size(); ++i)
            if (batches[i].source() == path && !batches[i].vertices.empty()) return static_cast<long>(i);
        return -1L;
    };
    // The worker shows the banner in real time: frames until both are drawn.
    until([&] { return drawnAt("/DisplayAds/MediumRectangle") >= 0 && drawnAt("/VideoAds/FullScreen") >= 0; });
    // Read again from the latest frame, and the two assertions turn a -1 into a failure if the
    // wait above ran out.
    long banner = drawnAt("/DisplayAds/MediumRectangle"), ad = drawnAt("/VideoAds/FullScreen");
    ASSERT_GE(banner, 0);
    ASSERT_GE(ad, 0);
    EXPECT_GT(ad, banner) << "the full-screen ad is drawn last";
    Vec2 screen = driver->backend().screenSize();
    // A point 60 pixels in from the bottom right corner lies where the banner is drawn, so the
    // banner would catch the tap if the ad did not cover it.
    EventSystem::Hit hit = eventSystem().raycast({screen.x - 60, screen.y - 60});
    ASSERT_NE(hit.graphic, nullptr);
    EXPECT_EQ(hit.graphic->object().path(), "/VideoAds/FullScreen");
}

// The screen-pixel box of what an object drew last frame; empty when it drew nothing.
std::optional<Rect> drawnBox(TestDriver& d, const std::string& path) {
    for (const auto& b : d.backend().drawList().batches()) {
        if (b.source() != path || b.vertices.empty()) continue;
        // The bounds start inside out, so the first vertex replaces all four.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& v : b.vertices) {
            x0 = std::min(x0, v.pos.x), y0 = std::min(y0, v.pos.y);
            x1 = std::max(x1, v.pos.x), y1 = std::max(y1, v.pos.y);
        }
        // Turns two corners into a position and a size: vertices from (10, 20) to (50, 30) give
        // {10, 20, 40, 10}. Only the first batch with vertices is measured.
        return Rect{x0, y0, x1 - x0, y1 - y0};
    }
    return std::nullopt;
}

// The medium rectangle stays in its corner, clear of a centred pop-up 940
// units wide (the result screen's), at every window shape.
TEST_F(LocalAds, TheMediumRectangleKeepsClearOfTheCentreAtEveryWindowShape) {
    display->initialize("app", false);
    display->createBanner(AdFormat::MediumRectangle, "unit-m", BannerPosition::BottomRight);
    display->loadBanner(AdFormat::MediumRectangle, {});
    ASSERT_TRUE(waitFor(1));
    display->showBanner(AdFormat::MediumRectangle);
    // Covers a narrow window, the design's own ratio, a very wide one and a very low one, since
    // width limits the scale in some and height in others.
    for (Vec2 screen : {Vec2{800, 600}, Vec2{1280, 720}, Vec2{2520, 1080}, Vec2{1280, 480}}) {
        driver->backend().setScreenSize(screen);
        // The box is read from the last drawn frame, so the new size needs a frame to take effect.
        driver->step();
        auto box = drawnBox(*driver, "/DisplayAds/MediumRectangle");
        ASSERT_TRUE(box);
        // The layout shrinks by the tighter side. At 1280 by 480 the ratios are 0.667 and 0.444,
        // so 0.444 counts.
        const float scale = std::min(screen.x / 1920, screen.y / 1080);
        // 470 is half the pop-up's width. At 2520 by 1080 the scale is 1, so the banner may start
        // no further left than 1260 + 470 = 1730.
        EXPECT_GE(box->x, screen.x / 2 + 470 * scale) << screen.x << " x " << screen.y;
        EXPECT_LE(box->x + box->w, screen.x);
        EXPECT_LE(box->y + box->h, screen.y);
    }
}

TEST_F(LocalAds, BannersAreDrawnInTheirPlacesOnceLoadedAndShown) {
    display->initialize("app", false);
    display->createBanner(AdFormat::Banner, "unit-b", BannerPosition::Top);
    display->createBanner(AdFormat::MediumRectangle, "unit-m", BannerPosition::BottomRight);
    // Asking to show before loading is remembered: this banner appears later, once its load
    // succeeds, without a second call.
    display->showBanner(AdFormat::Banner);
    driver->step();
    EXPECT_FALSE(drawnBox(*driver, "/DisplayAds/Banner")) << "nothing loaded yet";

    display->loadBanner(AdFormat::Banner, {{{"npa", "1"}}});
    display->loadBanner(AdFormat::MediumRectangle, {{{"npa", "1"}}});
    // This banner is shown while its load may still be under way, the other order of the same two
    // steps.
    display->showBanner(AdFormat::MediumRectangle);
    ASSERT_TRUE(waitFor(2));
    driver->step();
    Vec2 screen = driver->backend().screenSize();
    auto top = drawnBox(*driver, "/DisplayAds/Banner");
    ASSERT_TRUE(top);
    // Screen positions count from the top, so a banner at the top edge starts at 0.
    EXPECT_NEAR(top->y, 0, 0.5f);
    EXPECT_NEAR(top->w, screen.x, 0.5f) << "a smart banner spans the width";
    auto rect = drawnBox(*driver, "/DisplayAds/MediumRectangle");
    ASSERT_TRUE(rect);
    EXPECT_GT(rect->x, screen.x / 2);
    EXPECT_GT(rect->y, screen.y / 2);
    // Strictly less, so the rectangle keeps a margin from the right and bottom edges instead of
    // touching them.
    EXPECT_LT(rect->x + rect->w, screen.x);
    EXPECT_LT(rect->y + rect->h, screen.y);
    // Creating and showing banners makes no requests; only the two loads are in the log.
    ASSERT_EQ(display->requests().size(), 2u);
    EXPECT_EQ(display->requests()[0].placement, "unit-b");
    EXPECT_EQ(display->requests()[1].request.extras.at("npa"), "1");

    display->hideBanner(AdFormat::Banner);
    // The rectangle is on screen with a good ad when its reload fails. The failed answer must take
    // the old one down too, not leave it standing.
    display->scriptFill(AdFormat::MediumRectangle, {false, 0});
    display->loadBanner(AdFormat::MediumRectangle, {});
    // The two earlier loads count as well, so the third event is the answer to the reload.
    ASSERT_TRUE(waitFor(3));
    driver->step();
    EXPECT_FALSE(drawnBox(*driver, "/DisplayAds/Banner"));
    EXPECT_FALSE(drawnBox(*driver, "/DisplayAds/MediumRectangle")) << "a banner that cannot refill shows nothing";
    EXPECT_FALSE(display->bannerShown(AdFormat::MediumRectangle));

    // The call is accepted and ignored, so code that treats both networks alike can make it
    // without asking first.
    video->createBanner(AdFormat::Banner, "x", BannerPosition::Top);
    EXPECT_FALSE(video->hasBanner(AdFormat::Banner)) << "the video network has no banners";
}

TEST_F(LocalAds, ANetworkThatGoesWithAnswersOnTheirWayTellsNothing) {
    display->initialize("app", false);
    // This answer falls due 20 milliseconds after the load, in time for the sleep below; the other
    // would take 30 seconds.
    display->scriptFill(AdFormat::Interstitial, {true, 0.02});
    display->load(AdFormat::Interstitial, "unit-i", {});
    display->scriptFill(AdFormat::Rewarded, {true, 30});  // still waiting when the network goes
    display->load(AdFormat::Rewarded, "unit-r", {});
    // Destroys the network with both answers pending. TearDown resets the pointer again, which
    // does nothing on an empty one.
    display.reset();
    // Sleeps past the time of the short answer, and the frames after it would deliver anything
    // left in a queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    driver->step(3);
    EXPECT_TRUE(heard.empty());
}

}  // namespace
