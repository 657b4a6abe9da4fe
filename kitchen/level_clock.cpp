/*
 * Adds up the share of the level's time that has been used, shows it as the fill of the hand's
 * image and ends the level once when the share reaches 1. Each frame first asks whether the game
 * is paused or a tutorial holds the level, and then adds nothing. The end goes to the level
 * controller first and to the analytics after it.
 */
#include "kitchen/level_clock.hpp"

#include <algorithm>
#include <string>

#include "kitchen/game_manager.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/progress_counts.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/graphic.hpp"
#include "state/facebook_analytics_manager.hpp"
#include "state/my_constants.hpp"

namespace fk {

bool CLock::developmentKeys() {
#ifdef FK_DEVELOPMENT_BUILD
    return true;
#else
    return false;
#endif
}

void CLock::start() {
    // A controller found in the scene replaces the one set in the field; the field's own value
    // stays only when none is found. The tutorial works the other way round and is looked up only
    // when unset.
    if (_GameManager* found = eng::findFirst<_GameManager>()) gameManager = found;
    if (!tutorial) tutorial = _GamePlayTutorial::current();
}

void CLock::update() {
    if (gamePaused()) return;
    if (_GamePlayTutorial* tut = _GamePlayTutorial::orCurrent(tutorial))
        if (tut->_IsTutorialPhaseActive) return;

    if (t < 1) {
        if (developmentKeys() && eng::engine().keyPressed('z')) {
            t = 1;
        } else if (totalGameTime > 0) {
            // A frame of 0.018 s in a level of 180 s adds 0.0001. The division is reached only
            // with a totalGameTime above 0.
            t += eng::engine().time.deltaTime / totalGameTime;
        } else {
            // A level without time is over at once.
            if (!loggedBadTime_)
                eng::logError(object().path(), ": totalGameTime ", totalGameTime, "; the level ends now");
            loggedBadTime_ = true;
            t = 1;
        }
        // The last step can carry t a little past 1, so the fill is limited while t itself is not.
        if (eng::Object* h = hand.get())
            if (auto* fill = h->get<eng::Image>()) fill->fillAmount = std::min(t, 1.f);
    }
    // Stands outside the block above, so a clock whose t starts at 1 or more still ends its level.
    // The end flag keeps later frames from ending it again.
    if (t >= 1 && !end) timeIsUp();
}

void CLock::timeIsUp() {
    end = true;
    if (_GameManager* gm = gameManager.get())
        gm->TimeUP();
    else
        eng::logWarning(object().path(), ": no level controller to end the level");
    eng::CustomAnalytics::customEvent("GameTimesUp");
    std::string event = "GameTimesUp: " + eng::engine().scenes().activeName() + " Level" + MyConstants::CurrentWorld;
    eng::AppAnalytics::logEvent(event);
    if (FacebookAnalyticsManager* fb = FacebookAnalyticsManager::Instance()) fb->FacebookEvent(event);
}

void CLock::describe(eng::TypeBuilder<CLock>& t) {
    t.field("totalGameTime", &CLock::totalGameTime);
    t.field("hand", &CLock::hand);
    t.field("gameManager", &CLock::gameManager);
    t.field("tutorial", &CLock::tutorial);
    t.field("t", &CLock::t);
    t.field("end", &CLock::end);
}

}  // namespace fk
