// The main menu reached through the splash: first-run settings and later
// runs, the stored language and volumes, the menu music, the interior-tutorial
// key, Play through the loading overlay, the links (recorded, headless) and
// the plain pop-up and glass operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"
#include "shell/main_menu_manager.hpp"
#include "shell_fixture.hpp"
#include "state/loading.hpp"
#include "state/localization_manager.hpp"
#include "state/sound_controller.hpp"

using namespace shell_tests;
using Service = eng::AnalyticsEvent::Service;

namespace {

// Takes the real game to its main menu, acts on it by taps or direct calls, and judges the outcome
// by stored preferences, scene objects, the mixer log, analytics events and opened links. Each
// test begins with toMenu, whose callback writes preferences before the first scene loads. That
// helper clears the mixer log on arrival, so played() sees only later sounds, while the analytics
// log still holds what happened since the launch. reenterMenu loads the menu a second time in the
// same run.
constexpr const char* Support = "/Canvas/SupportButton";

class MainMenu : public ShellFixture {
protected:
    // The manager is looked up on each call and not kept, so the result belongs to the scene that
    // is loaded at that moment.
    fk::_MainMenuManager& menu() {
        auto* m = eng::findFirst<fk::_MainMenuManager>();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    fk::SoundController& sound() { return *fk::SoundController::_SoundController; }
    // A link button the player can use.
    bool linkShown(const char* button) {
        // Reads whether the button can be used, not whether it is drawn: a link that stays on
        // screen but is greyed out gives false.
        return driver().find(std::string("/Canvas/Links/") + button)->get<eng::Button>()->isInteractable();
    }
    fk::loading& overlay() { return *fk::loading::_loading; }
    // Searches the whole mixer log since its last clearing. Entries of another kind for the same
    // clip do not count as played.
    static bool played(const std::string& clip) {
        for (const auto& e : eng::nullMixer()->log())
            if (e.kind == eng::SoundLogEntry::Kind::Play && e.clip == clip) return true;
        return false;
    }
    // Every setting here differs from what a first run writes (English, 1.0, 1.0 and 1), so a test
    // can tell a value that was kept from one that was written anew. The two volumes also differ
    // from each other, which shows up a swap.
    static void laterRun(eng::Prefs& p) {
        answered(p);
        p.setInt("FirstTimeGameStart", 1);
        p.setString("Language", "localizedText_Arabic");
        p.setFloat("Sound", 0.25f);
        p.setFloat("Music", 0.5f);
        p.setInt("StoreInteriorTutorial", 0);
    }
    // Starts the menu again, as the exit paths do; the kept services stay.
    void reenterMenu() {
        // Both logs are emptied before the load, so what they hold afterwards comes from the
        // second menu start alone.
        eng::nullMixer()->clearLog();
        eng::analytics().clear();
        // A failed assertion here leaves only this helper; the calling test goes on with its own
        // checks.
        ASSERT_TRUE(load(MenuScene));
        driver().step();
    }
};

TEST_F(MainMenu, FirstRunWritesTheDefaultsAndHidesSupport) {
    eng::LogCapture log;
    toMenu([](eng::Prefs& p) {
        answered(p);
        // 7 is neither the expected 1 nor an unset key, so reading 1 later proves that the menu
        // wrote it.
        p.setInt("StoreInteriorTutorial", 7);
    });
    EXPECT_EQ(prefs().getString("Language"), "localizedText_en");
    EXPECT_EQ(prefs().getFloat("Sound"), 1.0f);
    EXPECT_EQ(prefs().getFloat("Music"), 1.0f);
    EXPECT_EQ(prefs().getInt("FirstTimeGameStart"), 1);
    EXPECT_EQ(prefs().getInt("StoreInteriorTutorial"), 1);
    EXPECT_FALSE(active(Support));
    EXPECT_FALSE(engine().multiTouch());

    ASSERT_NE(fk::LocalizationManager::instance.get(), nullptr);
    EXPECT_TRUE(fk::LocalizationManager::instance->isReady);
    EXPECT_EQ(fk::LocalizationManager::instance->GetLocalizedValue("Play", nullptr, false), "Play");
    EXPECT_TRUE(sound()._bgMusic->isPlaying()) << "the menu music plays";
    // The launch cleared the analytics before the splash loaded, so a count of one covers the
    // whole way to the menu.
    EXPECT_EQ(events(Service::App, "Main Menu Start").size(), 1u);
    EXPECT_EQ(events(Service::Social, "Main Menu Start").size(), 1u);
}

TEST_F(MainMenu, LaterRunsKeepTheStoredSettingsAndApplyThem) {
    toMenu(laterRun);
    EXPECT_EQ(prefs().getString("Language"), "localizedText_Arabic");
    // The Arabic word shows that the stored language's texts were loaded, beyond the key merely
    // being left alone.
    EXPECT_EQ(fk::LocalizationManager::instance->GetLocalizedValue("Play", nullptr, false), "العب");
    EXPECT_EQ(prefs().getFloat("Sound"), 0.25f);
    EXPECT_EQ(prefs().getFloat("Music"), 0.5f);
    EXPECT_FLOAT_EQ(sound()._BtnButtonTap2->volume, 0.25f);
    EXPECT_FLOAT_EQ(sound()._bgMusic->volume, 0.5f);
    EXPECT_TRUE(active(Support)) << "support keeps its scene state";
    EXPECT_EQ(prefs().getInt("StoreInteriorTutorial"), 1);
}

TEST_F(MainMenu, EveryMenuStartSetsTheInteriorTutorialKeyAndRestartsTheMusic) {
    toMenu();
    // The first start has already set the key and started the menu music. Both are undone here, so
    // the second start has to do the work again for the checks to pass.
    prefs().setInt("StoreInteriorTutorial", 0);
    sound().PlayGpMusic();
    reenterMenu();
    EXPECT_EQ(prefs().getInt("StoreInteriorTutorial"), 1);
    EXPECT_TRUE(sound()._bgMusic->isPlaying());
    EXPECT_FALSE(sound()._GpMusic->isPlaying());
    EXPECT_EQ(prefs().getString("Language"), "localizedText_en");
}

TEST_F(MainMenu, PlayHandsTheGlobeToTheOverlayOnce) {
    toMenu();
    eng::analytics().clear();
    eng::LogCapture log;
    ASSERT_TRUE(driver().tap("/Canvas/PlayButton"));
    EXPECT_TRUE(menu().enable);
    EXPECT_EQ(overlay().SceneName, "Selection");
    EXPECT_TRUE(overlay().object().activeSelf());
    EXPECT_TRUE(played("click")) << "the tap sound";
    EXPECT_EQ(events(Service::App, "Main Menu Complete : Play Button").size(), 1u);
    EXPECT_EQ(events(Service::Social, "Main Menu Complete : Play Button").size(), 1u);

    ASSERT_TRUE(driver().tap("/Canvas/PlayButton"));
    EXPECT_EQ(events(Service::App, "Main Menu Complete : Play Button").size(), 1u) << "only the first tap acts";
    // Half a second short of the cover time the menu must still be the active scene; the wait
    // below then allows for loading, which takes real time.
    driver().advance(fk::loading::CoverSeconds - 0.5);
    EXPECT_EQ(activeScene(), MenuScene) << "the cover shows first";
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "Selection"; }));
    EXPECT_FALSE(log.contains("no scene named"));
}

TEST_F(MainMenu, LinksOpenTheAddressesFromTheSettings) {
    writeLinks(R"({"StorePage": "https://store.example/fourkitchens",
                   "MakerPage": "https://store.example/maker",
                   "PrivacyPage": "https://fourkitchens.example/privacy"})");
    toMenu();
    // The tap order fixes the order of the expected addresses: RateButton opens StorePage,
    // MoreGamesButton MakerPage and PrivacyButton PrivacyPage. Comparing the whole list also rules
    // out an extra opening.
    for (const char* button : {"RateButton", "MoreGamesButton", "PrivacyButton"}) {
        EXPECT_TRUE(linkShown(button)) << button;
        ASSERT_TRUE(driver().tap(std::string("/Canvas/Links/") + button)) << button;
    }
    EXPECT_EQ(eng::openedUrls(), (std::vector<std::string>{"https://store.example/fourkitchens",
                                                           "https://store.example/maker",
                                                           "https://fourkitchens.example/privacy"}));
}

TEST_F(MainMenu, LinksWithoutAddressesOrWithOtherSchemesOpenNothing) {
    // Three ways to have no usable link: a scheme that is refused, a number where a text belongs,
    // and PrivacyPage left out. The raw string needs its j delimiter because the script text
    // contains a bracket followed by a quote, which would end a plain raw string early.
    writeLinks(R"j({"StorePage": "javascript:alert(1)", "MakerPage": 7})j");
    eng::LogCapture log;
    toMenu();
    // The tap reports success even on the two buttons that are not interactable, so its result
    // says nothing about a link being opened; the list of opened addresses decides that.
    for (const char* button : {"RateButton", "MoreGamesButton", "PrivacyButton"})
        ASSERT_TRUE(driver().tap(std::string("/Canvas/Links/") + button)) << button;
    EXPECT_TRUE(eng::openedUrls().empty());
    EXPECT_TRUE(log.contains("only http, https and mailto"));
    EXPECT_TRUE(log.contains("MakerPage is not a text"));
    // A link without an address shows as unavailable; one with an address the
    // browser refuses still shows, and says why when tapped.
    EXPECT_TRUE(linkShown("RateButton"));
    EXPECT_FALSE(linkShown("MoreGamesButton"));
    EXPECT_FALSE(linkShown("PrivacyButton"));
}

TEST_F(MainMenu, OpenAndCloseShowAndHideTheirPopup) {
    toMenu();
    const std::string popup = "/Canvas/SettingsPopup";
    ASSERT_FALSE(active(popup));
    ASSERT_TRUE(driver().tap("/Canvas/SettingsButton"));
    EXPECT_TRUE(active(popup));
    ASSERT_TRUE(driver().tap(popup + "/Panel/CloseButton"));
    EXPECT_FALSE(active(popup));
}

TEST_F(MainMenu, GlassImageChangeTurnsTheGlassesToCola) {
    toMenu();
    menu().GlassImageChange();
    // The loop holds pointers so that it reads the menu's own fields. Each field is checked for an
    // object before its sprite is read.
    for (auto* glass : {&menu().glass1, &menu().glass2, &menu().glass3}) {
        ASSERT_TRUE(*glass);
        EXPECT_EQ((*glass)->sprite().name, "cola");
    }
}

}  // namespace
