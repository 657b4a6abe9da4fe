// The game's one way to the social network's app-event logger. Kept for the
// whole run from the first scene that holds it; a copy in a later scene
// removes itself. Reached through Singleton<FacebookAnalyticsManager>::Instance().
#pragma once

#include <string>

#include "state/singleton.hpp"

namespace fk {

class FacebookAnalyticsManager : public Singleton<FacebookAnalyticsManager> {
public:
    // Every app event carries the value 1.
    void FacebookEvent(const std::string& eventName);
    void FacebookEvent(const std::string& eventName, int currentLevel, int tier);
    void FacebookEvent(const std::string& eventName, const std::string& sceneName);

    void awake() override;
};

}  // namespace fk
