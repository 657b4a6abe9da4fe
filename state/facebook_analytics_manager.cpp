#include "state/facebook_analytics_manager.hpp"

#include "platform/analytics/analytics.hpp"

namespace fk {

void FacebookAnalyticsManager::FacebookEvent(const std::string& eventName) {
    eng::SocialAppEvents::logAppEvent(eventName, 1.0);
}

void FacebookAnalyticsManager::FacebookEvent(const std::string& eventName, int currentLevel, int tier) {
    eng::SocialAppEvents::logAppEvent(eventName, 1.0, {{"level", currentLevel}, {"tier", tier}});
}

void FacebookAnalyticsManager::FacebookEvent(const std::string& eventName, const std::string& sceneName) {
    eng::SocialAppEvents::logAppEvent(eventName, 1.0, {{"scene", sceneName}});
}

void FacebookAnalyticsManager::awake() {
    // Kept for the run like the other services: a copy in a later scene goes.
    if (instance && instance.get() != this) {
        eng::destroy(&object());
        return;
    }
    instance = this;
    object().keepAcrossLoads();
}

}  // namespace fk
