// The globe and the store screens' level maps on the game's content, with save
// files written beforehand (a wallet at some experience level, a world's
// progress record, bought worlds) and helpers that swipe in world units.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/ui/graphic.hpp"
#include "shell/globe_rotation.hpp"
#include "shell/level_manager.hpp"
#include "shell/selection_manager.hpp"
#include "shell_fixture.hpp"

namespace shell_tests {

constexpr const char* GlobeScene = "Selection";
constexpr const char* Globe = "/Globe";
constexpr const char* BurgerMap = "/Canvas/City1LevelPopup";

class GlobeFixture : public ShellFixture {
protected:
    void writeSave(const std::string& name, const std::string& text) { std::ofstream(folder_.path() / name) << text; }

    void walletAt(int level, int coins = 0, int xp = 0, int target = 5000) {
        writeSave("Currency.dat", "<item><Currency TargetExperienceLevel=\"" + std::to_string(target) +
                                      "\" TotalCurrency=\"" + std::to_string(coins) +
                                      "\" TotalGems=\"7\" CurrentExperienceLevel=\"" + std::to_string(level) +
                                      "\"/></item>");
        xp_ = xp;
    }
    // The Burger Diner's record: levels opened and the best stars of the first levels.
    void burgerRecord(int levelCount, const std::vector<int>& stars = {}) {
        std::string attributes = "LevelCount=\"" + std::to_string(levelCount) + "\"";
        for (size_t i = 0; i < stars.size(); ++i)
            attributes += " Level" + std::to_string(i + 1) + "=\"" + std::to_string(stars[i]) + "\"";
        writeSave("GamePlayData.dat", "<item><Burger><Data " + attributes + "/></Burger></item>");
    }

    // Launches on the save folder and loads a screen directly.
    void open(const std::string& scene, int tutorialDone = 1) {
        const int xp = xp_;
        launch([tutorialDone, xp](eng::Prefs& p) {
            answered(p);
            claimedToday(p);
            p.setInt("SelectionTutorialDone", tutorialDone);
            p.setInt("TotalXp", xp);
        });
        ASSERT_TRUE(load(scene));
        driver().step();
    }

    fk::GlobeRotation& globe() { return *driver().find(Globe)->get<fk::GlobeRotation>(); }
    float globeTurn() { return driver().find(Globe)->localRotation(); }
    fk::_SelectionManager& screen() { return *fk::_SelectionManager::selectionManager; }
    fk::_LevelManager& levelMap() { return *driver().find(BurgerMap)->get<fk::_LevelManager>(); }
    std::string text(const std::string& path) { return driver().find(path)->get<eng::Text>()->text; }

    eng::Vec2 screenOf(eng::Vec2 world) { return engine().worldToScreen(world); }
    // Presses on the globe, moves the finger `travel` world units to the left
    // (negative: to the right) and keeps holding.
    void swipeLeft(float travel, eng::Vec2 from = {0, -3.6f}) {
        driver().press(screenOf(from));
        driver().drag(screenOf({from.x - travel, from.y}));
    }
    void lift() { driver().release(engine().pointerPosition()); }

    int xp_ = 0;
};

inline bool near(float a, float b, float tolerance = 0.01f) { return std::fabs(a - b) <= tolerance; }

}  // namespace shell_tests
