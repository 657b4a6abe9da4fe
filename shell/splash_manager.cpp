/*
 * Runs the splash as routines: start() launches Begin(), which waits and then hands over to
 * CheckConnection(). A good check loads the menu scene; a failed one ends the routine, and nothing
 * more happens until NetworkTestTryAgain() starts a new check, without the opening wait.
 */
#include "shell/splash_manager.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/net/reachability.hpp"
#include "shell/consent_script.hpp"
#include "state/ads_manager.hpp"

namespace fk {

namespace {

void show(eng::Ref<eng::Object>& panel, bool on) {
    if (panel) panel->setActive(on);
}

}  // namespace

void SplashManager::start() { startRoutine(Begin()); }

eng::Routine SplashManager::Begin() {
    co_await eng::seconds(StartSeconds);
    co_await CheckConnection();
}

eng::Routine SplashManager::CheckConnection() {
    show(networkConnectionTestPanel, true);
    co_await eng::seconds(TestSeconds);
    if (!eng::networkReachable()) {
        eng::logInfo("splash: no network; waiting on the try-again panel");
        show(networkConnectionTestPanel, false);
        show(networkConnectionTryAgainPanel, true);
        co_return;
    }
    // The consent is read and the ads are started before the menu scene is loaded. A missing ad
    // service only leaves a warning, and the menu still opens.
    if (AdsManager* ads = AdsManager::Instance.get())
        ads->Initialize(ConsentScript::getuserconsent());
    else
        eng::logWarning("splash: no ad service in the scene; ads stay off");
    show(networkConnectionTestPanel, false);
    // With a network, the waits add up to 3 + 3 + 1 = 7 seconds from the start, or 4 after a
    // retry.
    co_await eng::seconds(MenuSeconds);
    eng::engine().scenes().load(MenuScene);
}

void SplashManager::NetworkTestTryAgain() {
    show(networkConnectionTryAgainPanel, false);
    startRoutine(CheckConnection());
}

void SplashManager::NetworkTestExit() {
    eng::engine().applicationQuit();
    eng::engine().quit();
}

void SplashManager::describe(eng::TypeBuilder<SplashManager>& t) {
    t.field("networkConnectionTestPanel", &SplashManager::networkConnectionTestPanel);
    t.field("networkConnectionTryAgainPanel", &SplashManager::networkConnectionTryAgainPanel);
    t.method("NetworkTestTryAgain", &SplashManager::NetworkTestTryAgain);
    t.method("NetworkTestExit", &SplashManager::NetworkTestExit);
}

}  // namespace fk
