/*
 * Gathers the calls that screens make to the sound, analytics, prefs and scene services, and skips
 * the sound and the social event when their service is absent.
 */
#include "shell/shell_events.hpp"

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "platform/storage/prefs.hpp"
#include "state/facebook_analytics_manager.hpp"
#include "state/sound_controller.hpp"

namespace fk::shell {

void tapSound() {
    if (SoundController* sound = SoundController::_SoundController.get()) sound->PlayButtonTap2Sound();
}

void logBoth(const std::string& name) {
    eng::AppAnalytics::logEvent(name);
    socialEvent(name);
}

void socialEvent(const std::string& name) {
    if (FacebookAnalyticsManager* fb = FacebookAnalyticsManager::Instance()) fb->FacebookEvent(name);
}

std::string activeScene() { return eng::engine().scenes().activeName(); }

// A key that was never written reads as 0, so a first run counts as not done.
int tutorialDone() { return eng::engine().prefs().getInt(TutorialDoneKey, 0); }

void showOnTop(const eng::Ref<eng::Object>& o) {
    if (eng::Object* obj = o.get()) {
        obj->setActive(true);
        obj->setAsLastSibling();
    }
}

}  // namespace fk::shell
