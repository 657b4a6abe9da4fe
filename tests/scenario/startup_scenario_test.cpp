// A fresh install launched from the build list's first scene: the consent
// question, an offline start held on the try-again panel, the network coming
// back, the main menu's first run, a link and Play; then the second launch
// going straight through to the menu with the settings kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/ui/graphic.hpp"
#include "shell/shell_fixture.hpp"
#include "state/loading.hpp"
#include "state/localization_manager.hpp"
#include "state/sound_controller.hpp"

using namespace shell_tests;

namespace {

class StartupScenario : public ShellFixture {};

TEST_F(StartupScenario, FromLaunchToTheMenuAndBackAgain) {
    writeLinks(R"({"StorePage": "https://store.example/fourkitchens", "PrivacyPage": "https://fourkitchens.example/privacy"})");
    eng::setReachabilityOverride(false);
    launch([](eng::Prefs& p) { p.clear(); });
    const std::string first = engine().scenes().buildList().at(0);
    ASSERT_TRUE(load(first));
    EXPECT_EQ(first, SplashScene);

    // The question comes first and holds the splash.
    EXPECT_TRUE(active("/SplashCanvas/ConsentDialog"));
    driver().step(600);
    EXPECT_FALSE(active("/SplashCanvas/TestPanel"));
    ASSERT_TRUE(driver().tap("/SplashCanvas/ConsentDialog/Panel/YesButton"));

    // Offline: the check ends on the try-again panel and nothing starts.
    driver().advance(6.2);
    EXPECT_TRUE(active("/SplashCanvas/TryAgainPanel"));
    EXPECT_FALSE(ads()->initialized());

    eng::setReachabilityOverride(true);
    ASSERT_TRUE(driver().tap("/SplashCanvas/TryAgainPanel/Panel/TryAgainButton"));
    driver().advance(3.2);
    EXPECT_TRUE(ads()->initialized());
    EXPECT_TRUE(fk::AdsManager::userConsent);
    ASSERT_TRUE(stepUntil([this] { return activeScene() == MenuScene; }));
    driver().step();

    // The menu's first run.
    EXPECT_EQ(prefs().getInt("FirstTimeGameStart"), 1);
    EXPECT_EQ(prefs().getString("Language"), "localizedText_en");
    EXPECT_FALSE(active("/Canvas/SupportButton"));
    EXPECT_TRUE(fk::SoundController::_SoundController->_bgMusic->isPlaying());
    EXPECT_EQ(prefs().getInt("StoreInteriorTutorial"), 1);

    ASSERT_TRUE(driver().tap("/Canvas/Links/RateButton"));
    EXPECT_EQ(eng::openedUrls(), std::vector<std::string>{"https://store.example/fourkitchens"});

    ASSERT_TRUE(driver().tap("/Canvas/PlayButton"));
    EXPECT_EQ(fk::loading::_loading->SceneName, "Selection");
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "Selection"; }));
    driver().step();
    EXPECT_TRUE(active("/Canvas/Tutorial/Step1")) << "the globe's first run";

    // The next launch: no question, the stored consent, the menu as it was left.
    prefs().setString("Language", "localizedText_Chinese");
    prefs().flush();
    launch();
    ASSERT_TRUE(load(first));
    EXPECT_FALSE(active("/SplashCanvas/ConsentDialog"));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == MenuScene; }));
    driver().step();
    EXPECT_TRUE(fk::AdsManager::userConsent);
    EXPECT_TRUE(active("/Canvas/SupportButton"));
    EXPECT_EQ(driver().find("/Canvas/PlayButton/Label")->get<eng::Text>()->text, "开始")
        << "the stored language is loaded before the menu's texts fill in";
}

}  // namespace
