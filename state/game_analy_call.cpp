/*
 * Logs eight analytics events in one burst when its object starts. The first five carry the active
 * scene's build index; the last three are fixed menu texts.
 */
#include "state/game_analy_call.hpp"

#include <string>

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"

namespace fk {

void GameAnalyCall::start() {
    eng::Scene* scene = eng::engine().scenes().active();
    // With build index 3 the events read "Level3" or "3"; with no active scene they read "Level-1"
    // or "-1".
    std::string n = std::to_string(scene ? scene->buildIndex() : -1);
    using eng::AppAnalytics;
    AppAnalytics::logEvent("LevelProgression", "Started", "Level" + n);
    AppAnalytics::logEvent("LevelProgression", "Completed", "Level" + n);
    AppAnalytics::logEvent("LevelProgression", "Failed", "Level" + n);
    AppAnalytics::logEvent("Level", n, ":PauseClicked");
    AppAnalytics::logEvent("Level", n, ":NextLevelClicked");
    AppAnalytics::logEvent("MainMenu", "PlayClicked", "FromMainmenu");
    AppAnalytics::logEvent("MainMenu", "MoreApps", "FromMainmenu");
    AppAnalytics::logEvent("MainMenu:RateUsClicked");
}

}  // namespace fk
