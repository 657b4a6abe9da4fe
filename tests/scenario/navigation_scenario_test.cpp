// A first run by taps alone, in each of the three languages: the splash, the
// main menu, the globe and its 2-gem video, the Burger Diner's card, the store
// screen through the loading overlay (its tip in the chosen language), level 1
// played to a win, its doubled coins, Next to the store screen with the kitchen
// store open, the tutorial's first upgrade, and the globe button back to the
// globe. After every payment the figures on screen match "Currency.dat".
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "burger_player.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/event_system.hpp"
#include "shell/shell_fixture.hpp"
#include "state/ads_test_support.hpp"
#include "state/currency_controller.hpp"
#include "state/language_file.hpp"
#include "state/loading.hpp"
#include "state/localization_manager.hpp"
#include "state/localized_text.hpp"
#include "state/task_manager.hpp"
#include "stores/world_kitchen_stores.hpp"

using namespace shell_tests;

namespace {

// The gameplay scene as the tap player needs it.
struct ShellLevel {
    eng::TestDriver& d;
    fk::_GameManager* gm = nullptr;
    fk::OrderManager& holder(const std::string& path) { return *d.find(path)->get<fk::OrderManager>(); }
};

struct Wallet {
    int coins = -1, gems = -1;
};

class Navigation : public ShellFixture, public ::testing::WithParamInterface<const char*> {
protected:
    std::string text(const std::string& path) {
        eng::Object* o = driver().find(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->get<eng::Text>() ? o->get<eng::Text>()->text : "";
    }
    // The text of a key in the chosen language, as the game looks it up.
    std::string inLanguage(const std::string& key) {
        return fk::LocalizationManager::instance->GetLocalizedValue(key, nullptr, false);
    }
    Wallet walletFile() {
        Wallet w;
        auto saved = driver().readSaveFile("Currency.dat");
        pugi::xml_document doc;
        if (!saved || !doc.load_string(saved->c_str())) return w;
        pugi::xml_node c = doc.child("item").child("Currency");
        w.coins = c.attribute("TotalCurrency").as_int(-1);
        w.gems = c.attribute("TotalGems").as_int(-1);
        return w;
    }
    // The top bar shows what the wallet file holds.
    void expectTopBar(const std::string& coins, const std::string& gems, const char* where) {
        const Wallet w = walletFile();
        EXPECT_EQ(text(coins), std::to_string(w.coins)) << where;
        EXPECT_EQ(text(gems), std::to_string(w.gems)) << where;
    }
    bool tapButton(const std::string& path) {
        eng::Object* o = driver().find(path);
        if (!o || !o->activeInHierarchy()) return false;
        auto* b = o->get<eng::Button>();
        if (!b || !b->isInteractable()) return false;
        return driver().tap(path);
    }
    // A button inside the store's scrolled list, clicked as its own tap would.
    bool click(const std::string& path) {
        eng::Object* o = driver().find(path);
        if (!o || !o->activeInHierarchy()) return false;
        auto* b = o->get<eng::Button>();
        if (!b || !b->isInteractable()) return false;
        eng::ui::SenderScope sender(o);
        b->click();
        driver().step();
        return true;
    }
    bool until(const std::function<bool()>& condition) { return ads_tests::until(driver(), condition); }
};

TEST_P(Navigation, FromTheSplashThroughALevelAndBackToTheGlobe) {
    const std::string language = GetParam();
    ads_tests::AdStateGuard adState;
    toMenu([&](eng::Prefs& p) {
        answered(p);
        // The stations' own introductions are not this walk's story.
        p.setInt("BurgerCola", 1);
        p.setInt("B_Cheese", 1);
    });
    const bool english = language == fk::LanguageFile::English;
    // The language is chosen in the main menu's settings; the menu comes back in it.
    ASSERT_TRUE(driver().tap("/Canvas/SettingsButton"));
    ASSERT_TRUE(driver().tap("/Canvas/SettingsPopup/Panel/Languages/Language_" +
                             language.substr(std::string("localizedText_").size())));
    driver().step(3);
    ASSERT_EQ(activeScene(), MenuScene);
    EXPECT_EQ(prefs().getString("Language"), language);

    // The globe.
    ASSERT_TRUE(driver().tap("/Canvas/PlayButton"));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "Selection"; }));
    driver().step(2);
    EXPECT_EQ(text("/Canvas/SwipeHint"), inLanguage("UI_GLOBE_SWIPE"));
    if (!english) {
        EXPECT_NE(text("/Canvas/SwipeHint"), "Swipe to turn the globe");
    }
    ads_tests::ScriptedAds net(*fk::AdsManager::Instance);
    fk::AdsManager::Instance->Initialize(false);
    ASSERT_TRUE(until([&] { return net.allReady(); }));
    const int gemsBefore = walletFile().gems;
    ASSERT_TRUE(driver().tap("/Canvas/Buttons/VideoGemsButton"));
    ASSERT_TRUE(until([&] { return walletFile().gems == gemsBefore + 2; }));
    driver().step();
    expectTopBar("/Canvas/TopBar/TotalCoins", "/Canvas/TopBar/TotalGems", "after the globe's video");

    // The Burger Diner's card and on to its store screen through the overlay.
    ASSERT_TRUE(driver().tap("/Globe/Slot0"));
    ASSERT_TRUE(active("/Canvas/WorldCard"));
    EXPECT_EQ(text("/Canvas/WorldCard/Panel/Header"), inLanguage("WORLD_BURGER"));
    EXPECT_EQ(text("/Canvas/WorldCard/Panel/PlayButton/Label"), inLanguage("UI_PLAY"));
    EXPECT_EQ(text("/Canvas/WorldCard/Panel/StarCounts/Count4/remaining"), "40");
    ASSERT_TRUE(driver().tap("/Canvas/WorldCard/Panel/PlayButton"));
    driver().step(2);
    fk::loading* overlay = fk::loading::_loading.get();
    ASSERT_NE(overlay, nullptr);
    int shownTips = 0;
    for (const auto& tip : overlay->tips) {
        if (!tip || !tip->enabled()) continue;
        ++shownTips;
        const std::string key = tip->object().get<fk::LocalizedText>()->key;
        EXPECT_EQ(tip->text, inLanguage(key)) << key;
    }
    EXPECT_EQ(shownTips, 1);
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "City1Store"; }));
    driver().step(2);
    EXPECT_TRUE(active("/Canvas/GlobeTutorialHint")) << "the first level is still to be started";
    EXPECT_EQ(text("/Canvas/GlobeTutorialHint/Bubble/Label"), inLanguage("TUT_GLOBE_3"));
    expectTopBar("/Canvas/TopBar/TotalCoins", "/Canvas/TopBar/TotalGems", "on the store screen");
    EXPECT_EQ(text("/Canvas/Buttons/TaskButton/Badge/NotClaimedText"),
              std::to_string(fk::_TaskManager::_taskManager->NoOfTaskToBeClaimed()));

    // Level 1, played to a win.
    const std::string map = "/Canvas/City1LevelPopup";
    ASSERT_TRUE(driver().tap(map + "/Map/LevelButtons/Level1"));
    ASSERT_TRUE(driver().tap(map + "/TargetPopup/Panel/PlayButton"));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "City1GamePlay"; }));
    driver().step(2);
    ShellLevel level{driver(), eng::findFirst<fk::_GameManager>()};
    ASSERT_NE(level.gm, nullptr);
    kitchen_tests::BasicBurgerPlayer<ShellLevel> player{level};
    const std::string result = "/LevelResult/Canvas";
    const double giveUp = engine().time.time + 400;
    while (!active(result + "/Trans") && engine().time.time < giveUp) {
        if (!level.gm->EndGame && !player.move()) driver().advance(0.25);
        driver().step(3);
        if (active(result + "/LevelUpPopup")) {
            driver().advance(1.1);
            ASSERT_TRUE(tapButton(result + "/LevelUpPopup/Panel/OkButton"));
        }
    }
    ASSERT_TRUE(active(result + "/WonPopup")) << "level 1 was won; result shown: " << active(result + "/Trans")
                                              << ", coins " << level.gm->TotalCoin() << ", served " << player.burgersServed
                                              << "+" << player.colasServed << ", taps " << player.taps;
    EXPECT_EQ(text(result + "/WonPopup/NextButton/Label"), inLanguage("UI_NEXT"));
    const int afterLevel = walletFile().coins;
    const int earned = level.gm->TotalCoin();
    ASSERT_GT(earned, 0);
    ASSERT_TRUE(stepUntil([&] { return tapButton(result + "/WonPopup/Coin2xButton"); }, 600));
    ASSERT_TRUE(until([&] { return walletFile().coins > afterLevel; }))
        << "kind " << fk::InappStoreController::videoResult << ", shop " << (fk::InappStoreController::_instance.get() != nullptr)
        << ", showing " << net.anyShowing();
    EXPECT_EQ(walletFile().coins, afterLevel + 2 * earned) << "the doubling video paid the doubled total";

    // Next: the store screen with the kitchen store open and its tutorial.
    ASSERT_TRUE(stepUntil([&] { return tapButton(result + "/WonPopup/NextButton"); }, 600));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "City1Store"; }));
    driver().step(2);
    EXPECT_FLOAT_EQ(driver().find("/Canvas/City1StorePopup")->localScale().x, 1);
    EXPECT_TRUE(active("/Canvas/StoreTutorial/Step1"));
    EXPECT_EQ(text("/Canvas/StoreTutorial/Step1/Bubble/Label"), inLanguage("TUT_STORE_1"));
    expectTopBar("/Canvas/TopBar/TotalCoins", "/Canvas/TopBar/TotalGems", "back from the level");

    // The tutorial's first upgrade: the patty, 60 coins.
    const std::string store = "/Canvas/City1StorePopup";
    ASSERT_TRUE(click(store + "/Kitchen/Viewport/Content/Buttons/Item1"));
    const int beforeUpgrade = walletFile().coins;
    ASSERT_TRUE(click(store + "/Detail/Upgrade"));
    driver().step(2);
    EXPECT_EQ(walletFile().coins, beforeUpgrade - 60)
        << "selected " << fk::BurgerStoreManager::_burgerStoreManager->currentItem << " "
        << text(store + "/Detail/Name") << " cost " << text(store + "/Detail/Price/Cost") << " out of money "
        << active("/Canvas/OutOfMoney");
    expectTopBar("/Canvas/TopBar/TotalCoins", "/Canvas/TopBar/TotalGems", "after the upgrade");
    EXPECT_EQ(prefs().getInt("StoreTutorial"), 1);

    // And back to the globe.
    ASSERT_TRUE(driver().tap("/Canvas/Buttons/GlobeButton"));
    ASSERT_TRUE(stepUntil([this] { return activeScene() == "Selection"; }));
    driver().step(2);
    expectTopBar("/Canvas/TopBar/TotalCoins", "/Canvas/TopBar/TotalGems", "back on the globe");
}

INSTANTIATE_TEST_SUITE_P(Languages, Navigation,
                         ::testing::Values(fk::LanguageFile::English, fk::LanguageFile::Arabic,
                                           fk::LanguageFile::Chinese));

}  // namespace
