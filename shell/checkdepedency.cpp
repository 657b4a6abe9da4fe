/*
 * Logs the outcome of the analytics dependency check, as information when available and as a
 * warning otherwise, and sends one of two fixed menu events when Call1 or Call2 is called.
 */
#include "shell/checkdepedency.hpp"

#include "platform/analytics/analytics.hpp"
#include "platform/core/log.hpp"

namespace fk {

void checkdepedency::awake() {
    // The callback captures nothing, so it does not matter whether this object still exists when
    // the status arrives.
    eng::AppAnalytics::checkDependencies([](eng::AppAnalytics::DependencyStatus status) {
        const char* name = eng::dependencyStatusName(status);
        if (status == eng::AppAnalytics::DependencyStatus::Available)
            eng::logInfo("analytics dependency check: ", name);
        else
            eng::logWarning("analytics dependency check: ", name, "; the game goes on without it");
    });
}

void checkdepedency::Call1() { eng::AppAnalytics::logEvent("MainMenu_IOS", "MainMenuPanel_IOS", "Start_IOS"); }

void checkdepedency::Call2() { eng::AppAnalytics::logEvent("MainMenu", "MainMenuPanel", "Start"); }

void checkdepedency::describe(eng::TypeBuilder<checkdepedency>& t) {
    t.method("Call1", &checkdepedency::Call1);
    t.method("Call2", &checkdepedency::Call2);
}

}  // namespace fk
