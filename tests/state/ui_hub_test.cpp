// The UI hub on its sample scene: pop-ups and the pause flag, the out-of-money
// panels, the effects, the home button's time scale, hints, tabs, the language
// switch, the task badge found by name, and a hub that has nothing to act on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "state/currency_controller.hpp"
#include "state/language_file.hpp"
#include "state/localization_manager.hpp"
#include "ui_hub_fixture.hpp"

using namespace fk;
using state_tests::HubFixture;
using state_tests::HubScene;
using state_tests::NextScene;

namespace {

// Drives the hub on its sample scene by name, by direct call and by tapping scene buttons, then
// reads the outcome from the scene objects, the pause flag, the stored index, the time scale, and
// the click and analytics logs. Each test begins with the scene loaded and the logs empty. Several
// table tests start again for each row, so that pause, order and effects do not carry over. A
// start replaces the whole engine, so references to the hub or to scene objects must be fetched
// again after it.
class UiHub : public HubFixture {
protected:
    // The base setup registers the types and resets the mixer, which has to happen before start
    // loads a scene.
    void SetUp() override {
        HubFixture::SetUp();
        start();
    }
    eng::Object& popup(const std::string& name) { return object("/Canvas/" + name); }
    // Later siblings draw over earlier ones, so the last child is on top. Among six children that
    // is index 5; an object without a parent is never counted as last.
    static bool isLastChild(const eng::Object& o) {
        return o.parent() && o.siblingIndex() == static_cast<int>(o.parent()->childCount()) - 1;
    }
    // Calls the operation by name with the pop-up wrapped in a reference, so the tables can hold
    // plain method names.
    void callWith(const std::string& method, eng::Object& popup) { hub().call(method, eng::Ref<eng::Object>(&popup)); }
};

// One row of the table: set the pause, run the opener if there is one, run the operation, then
// compare.
struct PopupCase {
    const char* label;
    const char* opener;  // a hub operation run first, or nullptr
    const char* op;
    const char* popup;
    // Set before the opener runs, so the opener may change it. In the last row it starts false,
    // OnClick sets it, and OnClose on the settings leaves it set.
    bool pausedBefore;
    bool activeAfter;
    float scaleAfter;
    bool pausedAfter;
};

// OnClick and OnCLick differ by one capital letter and are separate operations. On the shop, the
// first ends at scale 1 and paused, the second at scale 0 with the pause off.
const PopupCase PopupCases[] = {
    {"OnClick shows it full size and pauses", nullptr, "OnClick", "Shop", false, true, 1, true},
    {"OnCLick shows it and leaves the pause off", nullptr, "OnCLick", "Shop", false, true, 0, false},
    {"OnCLick leaves a set pause set", nullptr, "OnCLick", "Setting", true, true, 1, true},
    {"OnClickCross scales it to 0, leaves it active and resumes", "OnClick", "OnClickCross", "Shop", false, true, 0,
     false},
    {"OnClose hides it and resumes", "OnClick", "OnClose", "Shop", false, false, 1, false},
    {"OnClose of the settings pop-up leaves the pause set", "OnClick", "OnClose", "Setting", false, false, 1, true},
};

TEST_F(UiHub, PopupOperationsShowHideScaleAndPause) {
    for (const auto& c : PopupCases) {
        SCOPED_TRACE(c.label);
        // Without a new start, the pop-up's scale, the sibling order and the click count of the
        // previous row would leak into this one.
        start();
        UIcontroller& h = hub();
        eng::Object& p = popup(c.popup);
        h.GamePause = c.pausedBefore;
        if (c.opener) callWith(c.opener, p);
        callWith(c.op, p);

        EXPECT_EQ(p.activeSelf(), c.activeAfter);
        EXPECT_FLOAT_EQ(p.localScale().x, c.scaleAfter);
        EXPECT_EQ(h.GamePause, c.pausedAfter);
        EXPECT_EQ(p.siblingIndex(), h.count) << "opening stores the index, closing goes back to it";
        // Each operation makes one click, so a row with an opener hears two.
        EXPECT_EQ(clicks(), c.opener ? 2 : 1);
    }
}

TEST_F(UiHub, OpenedPopupsDrawOnTopAndTheCasinoKeepsTheWalletAbove) {
    UIcontroller& h = hub();
    callWith("OnClick", popup("Shop"));
    EXPECT_TRUE(isLastChild(popup("Shop")));

    // The shop's opening set the pause; it is cleared so that the casino's own effect on it can be
    // seen.
    h.GamePause = false;
    callWith("OnClickCasino", popup("Casino"));
    eng::Object& casino = popup("Casino");
    EXPECT_TRUE(casino.activeSelf());
    EXPECT_FALSE(h.GamePause) << "the casino leaves the pause alone";
    EXPECT_TRUE(isLastChild(object("/Canvas/TopBar")));
    // The top bar takes the last place and pushes the casino down one. With six children the
    // casino is stored at 5 and then ends at 4, which is why count is one higher.
    EXPECT_EQ(casino.siblingIndex(), static_cast<int>(casino.parent()->childCount()) - 2);
    EXPECT_EQ(h.count, casino.siblingIndex() + 1) << "stored while the casino was on top, before the bar went over it";
    EXPECT_EQ(clicks(), 2);
}

TEST_F(UiHub, TheStoredIndexIsTheLastOpeningOnly) {
    UIcontroller& h = hub();
    eng::Object& shop = popup("Shop");
    eng::Object& setting = popup("Setting");
    callWith("OnClick", shop);
    // Say top is 6. Opening the settings puts them at 6 and the shop at 5, with count still 6.
    // Closing the shop sends it back to 6, and the settings drop to 5.
    const int top = shop.siblingIndex();
    callWith("OnCLick", setting);  // overwrites count; the shop slides down one
    EXPECT_EQ(h.count, top);
    EXPECT_EQ(shop.siblingIndex(), top - 1);

    callWith("OnClose", shop);
    EXPECT_EQ(shop.siblingIndex(), top) << "closed to the settings pop-up's index";
    EXPECT_EQ(setting.siblingIndex(), top - 1);
}

TEST_F(UiHub, SceneButtonsOpenAndCloseThroughTheHub) {
    ASSERT_TRUE(driver().tap("/Canvas/Menu/ShopButton"));
    EXPECT_TRUE(driver().active("/Canvas/Shop"));
    EXPECT_TRUE(hub().GamePause);
    ASSERT_TRUE(driver().tap("/Canvas/Shop/Cross"));
    // The cross hides the shop by scaling it to 0, so being active does not mean it can be seen.
    EXPECT_TRUE(driver().active("/Canvas/Shop"));
    EXPECT_FLOAT_EQ(popup("Shop").localScale().x, 0);
    EXPECT_FALSE(hub().GamePause);

    ASSERT_TRUE(driver().tap("/Canvas/Menu/SettingButton"));
    ASSERT_TRUE(driver().tap("/Canvas/Setting/Close"));
    EXPECT_FALSE(driver().active("/Canvas/Setting"));
    // Closing the settings leaves the pause set, unlike the shop's cross above.
    EXPECT_TRUE(hub().GamePause);
    EXPECT_EQ(clicks(), 4);
}

TEST_F(UiHub, TabHidesThePressedButtonsPanelAndTheHubsObject) {
    ASSERT_TRUE(driver().tap("/Canvas/Tabs/First/TabButton"));
    EXPECT_FALSE(object("/Canvas/Tabs/First").activeSelf());
    EXPECT_FALSE(object("/UIController").activeSelf());
    // The operation only hides things: the second tab keeps its state, and nothing is opened in
    // place of the first.
    EXPECT_TRUE(object("/Canvas/Tabs/Second").activeSelf());
    EXPECT_EQ(clicks(), 1);
}

struct MoneyCase {
    int coins, gems, reqcoins, reqgems;
    // The one child of the out-of-coins pop-up that should be active; the other two must be off.
    const char* panel;
};

const MoneyCase MoneyCases[] = {
    {50, 10, 100, 5, "NoCoin"},  // short of coins only
    {200, 2, 100, 5, "NoGem"},   // short of gems only
    {50, 2, 100, 5, "NoBoth"},
    {200, 10, 100, 5, "NoGem"},  // enough of both: callers never ask, the gems panel shows
};

TEST_F(UiHub, OutOfMoneyShowsThePanelForWhatIsShort) {
    // All rows run on one scene without a restart, so each call must also hide the panel left by
    // the row before: the second row needs NoCoin off again.
    for (const auto& c : MoneyCases) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, " + std::to_string(c.gems) + " gems");
        CurrencyController& wallet = *CurrencyController::_currencyController;
        wallet.totalcurrency = c.coins;
        wallet.totalgems = c.gems;
        // Leaves only this row's events, so the count of three below is exact.
        eng::analytics().clear();
        hub().NoMoney_Popup(c.reqcoins, c.reqgems);

        EXPECT_TRUE(object("/Canvas/OutOfCoins").activeSelf());
        EXPECT_TRUE(isLastChild(object("/Canvas/OutOfCoins")));
        for (const char* panel : {"NoCoin", "NoGem", "NoBoth"})
            EXPECT_EQ(object(std::string("/Canvas/OutOfCoins/") + panel).activeSelf(), std::string(panel) == c.panel)
                << panel;

        // The custom event carries the bare name, while the app and social events add the scene,
        // as in "Out-Of-Money:UiHubSample".
        const std::string named = std::string("Out-Of-Money:") + HubScene;
        const std::vector<eng::AnalyticsEvent>& events = eng::analytics().events();
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0].service, eng::AnalyticsEvent::Service::Custom);
        EXPECT_EQ(events[0].name, "Out-Of-Money");
        EXPECT_EQ(events[1].service, eng::AnalyticsEvent::Service::App);
        EXPECT_EQ(events[1].name, named);
        EXPECT_EQ(events[2].service, eng::AnalyticsEvent::Service::Social);
        EXPECT_EQ(events[2].name, named);
        // A missing value reads as 0 and fails the comparison, so the event must carry 1.
        EXPECT_EQ(events[2].value.value_or(0), 1.0);
    }
}

TEST_F(UiHub, EffectsPlayTheirParticleSystems) {
    struct Case {
        const char* method;
        std::vector<std::string> playing;
    };
    const Case cases[] = {
        {"PlayCoinDedudtion", {"CoinDeduction"}},
        {"PlayGemsDedudtion", {"GemDeduction"}},
        {"PlayClaimAnimation", {"CoinClaim", "XpClaim"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        // Particles from the previous case could still be playing, so each case gets a new scene.
        start();
        ASSERT_TRUE(hub().call(c.method));
        // All four systems are checked each time, so an effect that starts one too many fails as
        // well. The claim animation is the only one expected to start two.
        for (const char* name : {"CoinDeduction", "GemDeduction", "CoinClaim", "XpClaim"}) {
            bool expected = std::find(c.playing.begin(), c.playing.end(), name) != c.playing.end();
            EXPECT_EQ(object(std::string("/Effects/") + name).get<eng::ParticleSystem>()->isPlaying(), expected)
                << name;
        }
    }
}

TEST_F(UiHub, AchievementAndTaskButtonsLogTheirEvents) {
    // The task button puts the current world into its app event, giving
    // "TASK-POPUP-OPENEDCity1-TASKPOPUP". The value survives the starts in the loop and is reset
    // by the fixture's guard.
    MyConstants::CurrentWorld = "City1";
    const std::string onScene = std::string(":") + HubScene;
    struct Case {
        const char* method;
        bool pauses;
        std::vector<std::string> events;  // custom, app, social
    };
    const Case cases[] = {
        {"OnClickAchivementBtn",
         false,
         {"ACHIEVEMENT-POPUP-OPENED", "ACHIEVEMENT-POPUP-OPENED" + onScene, "ACHIEVEMENT-POPUP-OPENED" + onScene}},
        {"OnClickTaskManagerBtn",
         true,
         {"TASK-POPUP-OPENED", "TASK-POPUP-OPENEDCity1-TASKPOPUP", "TASK-POPUP-OPENED" + onScene}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        start();
        ASSERT_TRUE(hub().call(c.method));
        EXPECT_EQ(hub().GamePause, c.pauses);
        EXPECT_EQ(clicks(), 1);
        std::vector<std::string> names;
        // Names are gathered in logging order, so the comparison also fixes the sequence custom,
        // app, social.
        for (const auto& e : eng::analytics().events()) names.push_back(e.name);
        EXPECT_EQ(names, c.events);
    }
}

TEST_F(UiHub, HomeButtonStopsTheClockOnlyWhenNotPausedAlready) {
    struct Case {
        bool pausedBefore;
        float timeScale;
    };
    // Both cases end paused, but only the first stops the clock. When the pause was already set
    // the time scale stays at 1.
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        SCOPED_TRACE(c.pausedBefore ? "already paused" : "playing");
        start();
        hub().GamePause = c.pausedBefore;
        hub().OnClickHomeButton();
        EXPECT_TRUE(hub().GamePause);
        EXPECT_EQ(engine().time.timeScale, c.timeScale);
    }
}

TEST_F(UiHub, HintShowsTheLookedUpTextOnTop) {
    LocalizationManager& texts = *LocalizationManager::instance;
    texts.LoadLocalizedText(LanguageFile::Arabic);
    // The expected text is read from the table and not written out here, so rewording the
    // translation does not break the test.
    const std::string coins = texts.GetLocalizedValue("Coins", nullptr, false);
    // If the lookup gave back the key itself, the later comparison could not tell a translated
    // hint from a raw one.
    ASSERT_NE(coins, "Coins") << "the Arabic table translates the key";

    ASSERT_TRUE(driver().tap("/Canvas/Menu/HintButton"));
    eng::Object& box = object("/Canvas/HintBox");
    EXPECT_TRUE(box.activeSelf());
    EXPECT_TRUE(isLastChild(box));
    auto* text = object("/Canvas/HintBox/HintText").get<eng::Text>();
    EXPECT_EQ(text->text, coins);
    EXPECT_EQ(text->font, texts.normal);

    // A text with no entry in the table is shown as it was passed in.
    hub().OnClickHint("A hint nobody wrote");
    EXPECT_EQ(text->text, "A hint nobody wrote");
    EXPECT_EQ(clicks(), 2);
}

TEST_F(UiHub, LanguageSwitchLoadsTheTableResumesAndReloadsTheScene) {
    // Held as a reference that turns false when the old hub is destroyed; the language table is
    // kept as a plain pointer, since only its identity is compared.
    eng::Ref<UIcontroller> before(&hub());
    LocalizationManager* texts = LocalizationManager::instance.get();
    // Pause and a stopped clock are set up first, so that the switch has something to undo.
    before->GamePause = true;
    engine().time.timeScale = 0;

    before->OnClickLanguage(LanguageFile::Arabic);
    // The preference, the clock, the pause and the click are checked before any step: they change
    // within the call itself, while the reload is looked for after the steps.
    EXPECT_EQ(engine().prefs().getString("Language"), LanguageFile::Arabic);
    EXPECT_EQ(engine().time.timeScale, 1);
    EXPECT_FALSE(before->GamePause);
    EXPECT_EQ(clicks(), 1);

    driver().step(2);
    EXPECT_EQ(activeScene(), HubScene);
    EXPECT_FALSE(before) << "the old scene's hub went with it";
    ASSERT_NE(UIcontroller::_uiController.get(), nullptr) << "the reloaded scene has a hub of its own";
    EXPECT_FALSE(hub().GamePause);
    EXPECT_EQ(LocalizationManager::instance.get(), texts) << "the table is kept for the run";
    EXPECT_NE(texts->GetLocalizedValue("Coins", nullptr, false), "Coins");
}

TEST_F(UiHub, TaskBadgeIsFoundByNameOutsideTheGlobe) {
    EXPECT_EQ(hub().notClaimedTask.get(), &object("/Canvas/TopBar/NotClaimedText"));

    start(NextScene);  // a scene without the badge
    // The reference stays empty when the name is not found; the hub still starts without errors.
    EXPECT_FALSE(hub().notClaimedTask);

    // Options that name a content folder are used as given, so this scene comes from the test
    // content and not from the game's.
    start("Selection", testing_support::testContent());  // has one, but the globe does not use it
    // Makes sure the scene does have such an object, so the empty reference means that the hub did
    // not take it.
    ASSERT_NE(driver().find("/NotClaimedText"), nullptr);
    EXPECT_FALSE(hub().notClaimedTask);
}

TEST_F(UiHub, ASecondHubRemovesItself) {
    UIcontroller* first = &hub();
    // The copy is given "(Clone)" after its name, which is what the search below looks for after
    // the step that lets it go.
    eng::Object* copy = eng::instantiate(object("/UIController"));
    ASSERT_NE(copy, nullptr);
    driver().step();
    EXPECT_EQ(driver().find("/UIController(Clone)"), nullptr);
    // The shared pointer must still name the first hub: a copy that set it before leaving would
    // break later callers.
    EXPECT_EQ(UIcontroller::_uiController.get(), first);
}

TEST_F(UiHub, AHubWithNothingToActOnLogsAndCarriesOn) {
    start(NextScene);  // the hub has no pop-ups, panels, effects or hint box; no wallet, sound or table
    UIcontroller& h = hub();
    // Created after the start, so it captures messages from the calls below and not from the scene
    // load.
    eng::LogCapture log;

    h.OnClick(nullptr);
    h.OnClose(nullptr);
    EXPECT_FALSE(h.GamePause) << "no pop-up, no pause";
    // There is no wallet object here, so the amounts come from the wallet file, as the logged
    // message shows.
    h.NoMoney_Popup(100, 5);
    EXPECT_TRUE(log.contains("reading the wallet file"));
    h.PlayCoinDedudtion();
    h.PlayGemsDedudtion();
    h.PlayClaimAnimation();
    h.OnClickHint("Coins");
    h.OnClickAchivementBtn();
    EXPECT_TRUE(log.contains("no FacebookAnalyticsManager")) << "the social event is skipped";

    // Set so that the switch is seen to clear the pause even when there is no language table to
    // load.
    h.GamePause = true;
    h.OnClickLanguage(LanguageFile::Chinese);
    EXPECT_TRUE(log.contains("no language table"));
    EXPECT_FALSE(h.GamePause);
    driver().step(2);
    EXPECT_EQ(activeScene(), NextScene) << "the scene still reloads";
}

}  // namespace
