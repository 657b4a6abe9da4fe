// Start-up: the splash's network check with the answer forced either way, the
// consent dialog and its answers across launches, the analytics check's
// logged status, and the plainer start-up that opens the build's second scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/ui/controls.hpp"
#include "shell/checkdepedency.hpp"
#include "shell/consent_script.hpp"
#include "shell/main_menu_scene_manager.hpp"
#include "shell/splash_manager.hpp"
#include "shell_fixture.hpp"

using namespace shell_tests;
using Service = eng::AnalyticsEvent::Service;

namespace {

// Runs the start-up from launch to menu and checks each stage by its time on the game clock. The
// splash waits 3 seconds, shows its network check for 3 more, then either starts the ads and opens
// the menu a second later or stops at the try-again panel. An unanswered consent question holds
// all this up by setting the time scale to 0. Answers live in the preferences of the save folder,
// so a second launch in a test finds them, whereas AdsManager::userConsent is static and is set by
// hand where its earlier value would hide a result.
constexpr const char* TestPanel = "/SplashCanvas/TestPanel";
constexpr const char* TryAgainPanel = "/SplashCanvas/TryAgainPanel";
constexpr const char* Dialog = "/SplashCanvas/ConsentDialog";
// A std::string, so that a button name can be added with a plus; joining two character pointers
// that way would not compile.
const std::string DialogButtons = std::string(Dialog) + "/Panel/";

class Splash : public ShellFixture {};

// The clock readings run 2.8, 3.2, 5.8, 6.2 and 6.8 seconds, one on each side of the limits at 3
// and 6 and one before the menu's at 7.
TEST_F(Splash, WithANetworkShowsTheTestPanelThenStartsTheAdsAndOpensTheMenu) {
    launch(answered);
    ASSERT_TRUE(load(SplashScene));
    EXPECT_FALSE(active(TestPanel));
    EXPECT_FALSE(active(TryAgainPanel));

    driver().advance(2.8);
    EXPECT_FALSE(active(TestPanel)) << "the splash waits 3 seconds first";
    driver().advance(0.4);
    EXPECT_TRUE(active(TestPanel));
    driver().advance(2.6);
    EXPECT_TRUE(active(TestPanel)) << "the check shows its panel for 3 seconds";
    ASSERT_NE(ads(), nullptr);
    EXPECT_FALSE(ads()->initialized()) << "no ads before the check succeeds";

    driver().advance(0.4);
    EXPECT_FALSE(active(TestPanel));
    EXPECT_TRUE(ads()->initialized());
    EXPECT_TRUE(fk::AdsManager::userConsent);
    driver().advance(0.6);
    EXPECT_EQ(activeScene(), SplashScene) << "the menu follows 1 second later";

    // Loading the menu takes real time in the background, so its arrival is waited for and not
    // read at a fixed moment.
    ASSERT_TRUE(stepUntil([this] { return activeScene() == MenuScene; }));
    EXPECT_NE(ads(), nullptr) << "the ad service stays for the run";
}

TEST_F(Splash, WithoutANetworkTheTryAgainPanelStaysUntilACheckSucceeds) {
    // Forced before the launch, since the fixture's set-up has just made the network reachable.
    eng::setReachabilityOverride(false);
    launch(answered);
    ASSERT_TRUE(load(SplashScene));
    // 3 seconds of waiting and 3 of checking, with a little to spare. Later tests use the same 6.2
    // to get past the first check.
    driver().advance(6.2);
    EXPECT_FALSE(active(TestPanel));
    EXPECT_TRUE(active(TryAgainPanel));
    // Twenty more seconds change nothing: the splash does not try again by itself, only through
    // the button.
    driver().advance(20);
    EXPECT_EQ(activeScene(), SplashScene);
    EXPECT_TRUE(active(TryAgainPanel));
    EXPECT_FALSE(ads()->initialized());

    // Still offline: the check runs again and lands on the same panel.
    ASSERT_TRUE(driver().tap(std::string(TryAgainPanel) + "/Panel/TryAgainButton"));
    EXPECT_FALSE(active(TryAgainPanel));
    EXPECT_TRUE(active(TestPanel));
    // A repeated check starts with the tap and skips the opening wait, so 3.2 seconds cover it.
    driver().advance(3.2);
    EXPECT_TRUE(active(TryAgainPanel));
    EXPECT_FALSE(ads()->initialized());

    // The new answer is in place before the tap, so the check that the tap starts is the one to
    // meet it.
    eng::setReachabilityOverride(true);
    ASSERT_TRUE(driver().tap(std::string(TryAgainPanel) + "/Panel/TryAgainButton"));
    driver().advance(3.2);
    EXPECT_TRUE(ads()->initialized());
    EXPECT_FALSE(active(TryAgainPanel));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == MenuScene; }));
}

TEST_F(Splash, QuitEndsTheApplication) {
    eng::setReachabilityOverride(false);
    launch(answered);
    ASSERT_TRUE(load(SplashScene));
    driver().advance(6.2);
    ASSERT_FALSE(engine().quitRequested());
    ASSERT_TRUE(driver().tap(std::string(TryAgainPanel) + "/Panel/QuitButton"));
    EXPECT_TRUE(engine().quitRequested());
}

// The stored answer as the splash hands it to the ads; only exactly 1 is consent.
TEST_F(Splash, HandsTheStoredConsentToTheAds) {
    // The stored value, what the preference holds once the splash has loaded, and the resulting
    // consent. A 5, for example, is rewritten to 0 and counts as a refusal.
    struct Case {
        int stored;
        int rewritten;
        bool consent;
    };
    for (const Case c : {Case{1, 1, true}, Case{0, 0, false}, Case{5, 0, false}, Case{-1, 0, false}, Case{2, 0, false}}) {
        SCOPED_TRACE("setConsent " + std::to_string(c.stored));
        launch([&c](eng::Prefs& p) {
            p.setInt("showConsent", 1);
            p.setInt("setConsent", c.stored);
        });
        // The static flag starts as the opposite of the expected result, so a match at the end
        // shows that the splash set it. With 1 stored it starts false and has to become true.
        fk::AdsManager::userConsent = !c.consent;
        ASSERT_TRUE(load(SplashScene));
        EXPECT_FALSE(active(Dialog));
        // Checked straight after the load, before any time passes: the rewriting does not wait for
        // the network check.
        EXPECT_EQ(prefs().getInt("setConsent"), c.rewritten);
        EXPECT_EQ(fk::ConsentScript::getuserconsent(), c.consent);
        driver().advance(6.2);
        ASSERT_TRUE(ads()->initialized());
        EXPECT_EQ(fk::AdsManager::userConsent, c.consent);
    }
}

class Consent : public ShellFixture {
protected:
    // A launch with nothing stored yet.
    void firstLaunch() {
        // The save folder lasts for the whole test, so without the clearing a second call would
        // find the answer given in the round before.
        launch([](eng::Prefs& p) { p.clear(); });
        ASSERT_TRUE(load(SplashScene));
    }
};

TEST_F(Consent, FirstLaunchShowsTheDialogAndStopsTheClock) {
    firstLaunch();
    EXPECT_TRUE(fk::ConsentScript::showConsent());
    EXPECT_TRUE(active(Dialog));
    EXPECT_EQ(engine().time.timeScale, 0);
    // 900 frames are five times the opening wait. A wait that ignored the time scale would have
    // shown the panel by now.
    driver().step(900);  // fifteen seconds of real time
    EXPECT_FALSE(active(TestPanel)) << "the splash's waits stand still";
    EXPECT_EQ(activeScene(), SplashScene);
}

// What each answer stores, with the clock and the dialog after it.
TEST_F(Consent, EachAnswerStoresItsValues) {
    struct Case {
        const char* button;
        int showConsent;
        std::optional<int> setConsent;  // empty: never written
        float timeScale;
        bool dialogShown;
    };
    // No and Decline both store 0 as consent and differ in showConsent, where Decline's 0 leaves
    // the question open for the next launch. The privacy link marks the question as shown but
    // writes no consent, and the dialog stays up with the clock stopped.
    const Case cases[] = {
        {"YesButton", 1, 1, 1, false},
        {"NoButton", 1, 0, 1, false},
        {"DeclineButton", 0, 0, 1, false},
        {"PrivacyButton", 1, std::nullopt, 0, true},
    };
    // Written once, as the folder outlasts every launch in the loop. The privacy button can be
    // used only with an address.
    writeLinks(R"({"PrivacyPage": "https://fourkitchens.example/privacy"})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        firstLaunch();
        ASSERT_TRUE(driver().tap(DialogButtons + c.button));
        EXPECT_EQ(prefs().getInt("showConsent"), c.showConsent);
        // A missing setConsent is a different outcome from a stored 0, so the key's presence is
        // checked apart from its value.
        EXPECT_EQ(prefs().has("setConsent"), c.setConsent.has_value());
        if (c.setConsent) {
            EXPECT_EQ(prefs().getInt("setConsent"), *c.setConsent);
        }
        EXPECT_EQ(engine().time.timeScale, c.timeScale);
        EXPECT_EQ(active(Dialog), c.dialogShown);
    }
}

TEST_F(Consent, AfterYesTheSplashGoesOnFromWhereItStood) {
    firstLaunch();
    // Five seconds of frames pass behind the dialog. Had they counted, the splash would stand at
    // 8.2 seconds after the next advance and the check panel, up from 3 to 6, would be gone; that
    // it shows proves that the wait began only after Yes.
    driver().step(300);
    ASSERT_TRUE(driver().tap(DialogButtons + "YesButton"));
    driver().advance(3.2);
    EXPECT_TRUE(active(TestPanel));
    driver().advance(3.0);
    EXPECT_TRUE(fk::AdsManager::userConsent);
    ASSERT_TRUE(stepUntil([this] { return activeScene() == MenuScene; }));
}

TEST_F(Consent, DeclineAsksAgainAtTheNextLaunch) {
    firstLaunch();
    ASSERT_TRUE(driver().tap(DialogButtons + "DeclineButton"));
    // Launching without a callback leaves the preferences as the last run stored them, which is
    // the point of the test.
    launch();
    ASSERT_TRUE(load(SplashScene));
    EXPECT_TRUE(active(Dialog));
    EXPECT_EQ(engine().time.timeScale, 0);
    EXPECT_EQ(prefs().getInt("setConsent"), 0);
}

TEST_F(Consent, ThePrivacyLinkAloneSettlesTheQuestionWithoutConsent) {
    writeLinks(R"({"PrivacyPage": "https://fourkitchens.example/privacy"})");
    firstLaunch();
    ASSERT_TRUE(driver().tap(DialogButtons + "PrivacyButton"));
    EXPECT_EQ(eng::openedUrls(), std::vector<std::string>{"https://fourkitchens.example/privacy"});

    launch();  // quit and start again
    ASSERT_TRUE(load(SplashScene));
    EXPECT_FALSE(active(Dialog));
    EXPECT_EQ(engine().time.timeScale, 1);
    // Set to true first, so the false at the end must come from the splash, which treats the
    // consent that was never written as a refusal.
    fk::AdsManager::userConsent = true;
    driver().advance(6.2);
    ASSERT_TRUE(ads()->initialized());
    EXPECT_FALSE(fk::AdsManager::userConsent);
}

// Without an address the link shows as unavailable: a tap opens nothing and
// leaves the question open.
TEST_F(Consent, WithoutAPrivacyAddressTheLinkIsUnavailable) {
    firstLaunch();
    EXPECT_FALSE(driver().find(DialogButtons + "PrivacyButton")->get<eng::Button>()->isInteractable());
    // The tap's result is not checked, since only its lack of effect matters: no address opened,
    // nothing stored and the dialog still up.
    driver().tap(DialogButtons + "PrivacyButton");
    EXPECT_TRUE(eng::openedUrls().empty());
    EXPECT_EQ(prefs().getInt("showConsent"), 0);
    EXPECT_TRUE(active(Dialog));
}

TEST_F(Consent, ShowConsentDialogBringsItBackWithoutStoppingTheClock) {
    launch(answered);
    ASSERT_TRUE(load(SplashScene));
    ASSERT_FALSE(active(Dialog));
    eng::findFirst<fk::ConsentScript>()->ShowConsentDialog();
    EXPECT_TRUE(active(Dialog));
    // Unlike the first launch, a dialog brought back by this call leaves the time scale at 1.
    EXPECT_EQ(engine().time.timeScale, 1);
}

TEST_F(Consent, TheSplashDialogLogsNoAnswer) {
    firstLaunch();
    ASSERT_TRUE(driver().tap(DialogButtons + "YesButton"));
    // Looks through the events of all services, and for the word anywhere in the name, so no
    // variant of the logged answers can slip by.
    for (const auto& e : eng::analytics().events()) EXPECT_EQ(e.name.find("Userconsent"), std::string::npos) << e.name;
}

// The logging variant, placed on an object of the running splash.
TEST_F(Consent, TheLoggingVariantLogsYesAndNo) {
    writeLinks(R"({"PrivacyPage": "https://fourkitchens.example/privacy-b"})");
    launch(answered);
    ASSERT_TRUE(load(SplashScene));
    auto* dialog = eng::createObject("Consent1")->add<fk::ConsentScript1>();
    // The new dialog gets a frame to start, and the clearing after it drops whatever the launch
    // and that frame logged.
    driver().step();
    eng::analytics().clear();

    dialog->Yes();
    EXPECT_EQ(prefs().getInt("setConsent"), 1);
    // Yes logs two app events whose names differ only in a colon and a space. Names are compared
    // whole, so each is counted by itself.
    EXPECT_EQ(events(Service::App, "Userconsent:YesClicked").size(), 1u);
    EXPECT_EQ(events(Service::App, "Userconsent YesClicked").size(), 1u);
    auto social = events(Service::Social, "Userconsent YesClicked");
    ASSERT_EQ(social.size(), 1u);
    EXPECT_EQ(social[0].value, 1.0);

    dialog->No();
    EXPECT_EQ(prefs().getInt("setConsent"), 0);
    // No has its app event under the bare name and carries the answer as a parameter. The exact
    // comparison keeps the longer names from Yes, still in the log, out of this count.
    auto no = events(Service::App, "Userconsent");
    ASSERT_EQ(no.size(), 1u);
    EXPECT_EQ(no[0].parameters, (eng::AnalyticsParameters{{"NoClicked", std::string("MainMenu")}}));
    EXPECT_EQ(events(Service::Social, "Userconsent NoClicked").size(), 1u);

    dialog->openPrivacyPolicy();
    EXPECT_EQ(eng::openedUrls(), std::vector<std::string>{"https://fourkitchens.example/privacy-b"});
}

class DependencyCheck : public ShellFixture {};

TEST_F(DependencyCheck, LogsTheStatusOnceTheCheckReports) {
    struct Case {
        bool logWritable;
        const char* status;
    };
    for (const Case c : {Case{true, "Available"}, Case{false, "Unavailable"}}) {
        SCOPED_TRACE(c.status);
        // Clears what the last round left, which may be a file or a folder, so each round starts
        // with nothing in that place.
        std::filesystem::remove_all(folder_.path() / eng::AnalyticsLog::FileName);
        // A folder where the event log should be makes the log unwritable.
        if (!c.logWritable) std::filesystem::create_directory(folder_.path() / eng::AnalyticsLog::FileName);
        // The capture begins before the launch, because the status may be logged as soon as the
        // splash starts.
        eng::LogCapture log;
        launch(answered);
        ASSERT_TRUE(load(SplashScene));
        driver().step(2);
        EXPECT_TRUE(log.contains(std::string("analytics dependency check: ") + c.status));
        EXPECT_EQ(activeScene(), SplashScene) << "nothing waits for the check";
    }
    // Takes the blocking folder away again, so that nothing later in the run finds it where the
    // event log belongs.
    std::filesystem::remove_all(folder_.path() / eng::AnalyticsLog::FileName);
}

TEST_F(DependencyCheck, TheTwoButtonsLogTheMenuStartEvents) {
    launch(answered);
    ASSERT_TRUE(load(SplashScene));
    auto* check = eng::findFirst<fk::checkdepedency>();
    ASSERT_NE(check, nullptr);
    eng::analytics().clear();
    // Both calls are made before the events are read, so the test shows that the pair logs one
    // event of each name, not which call logs which.
    check->Call1();
    check->Call2();
    auto ios = events(Service::App, "MainMenu_IOS");
    // A whole-name comparison, so the longer MainMenu_IOS is not counted here as well.
    auto plain = events(Service::App, "MainMenu");
    ASSERT_EQ(ios.size(), 1u);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(ios[0].parameters, (eng::AnalyticsParameters{{"MainMenuPanel_IOS", std::string("Start_IOS")}}));
    EXPECT_EQ(plain[0].parameters, (eng::AnalyticsParameters{{"MainMenuPanel", std::string("Start")}}));
}

class SecondStartup : public ShellFixture {};

TEST_F(SecondStartup, OpensTheBuildsSecondSceneAfterThreeSecondsAndLogsIt) {
    launch(answered);
    ASSERT_TRUE(load("EngineSample"));
    eng::createObject("Startup")->add<fk::MainMenuSceneManager>();
    // This frame lets the added component start its 3-second wait. The readings that follow, at
    // about 2.8 and 3.2 seconds, lie on either side of it.
    driver().step();
    driver().advance(2.8);
    EXPECT_EQ(activeScene(), "EngineSample");
    EXPECT_TRUE(events(Service::Social, "StartingScene").empty());
    driver().advance(0.4);
    // The list counts from 0, so index 1 is the second scene. Its name is taken from the build,
    // and the test keeps working when that list changes.
    const std::string second = engine().scenes().buildList().at(1);
    ASSERT_TRUE(stepUntil([&] { return activeScene() == second; }));
    auto logged = events(Service::Social, "StartingScene");
    // The size is asserted before the first entry is read, so a missing event ends the test here
    // and is not indexed.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].value, 1.0);
    EXPECT_TRUE(logged[0].parameters.empty());
}

}  // namespace
