/*
 * Turns moments of play into calls on the ad manager, each with its own slot number, and into
 * analytics events. The manager is looked up at each call; without one the ad is skipped, but the
 * events are still logged. Winning and losing share levelEnd, which runs before their events are
 * sent.
 */
#include "state/ads_controller.hpp"

#include <string>

#include "platform/analytics/analytics.hpp"
#include "platform/core/engine.hpp"
#include "state/ads_manager.hpp"
#include "state/facebook_analytics_manager.hpp"
#include "state/my_constants.hpp"
#include "state/ui_controller.hpp"

namespace fk {

namespace {

std::string sceneName() { return eng::engine().scenes().activeName(); }

void socialEvent(const std::string& name) {
    if (FacebookAnalyticsManager* fb = FacebookAnalyticsManager::Instance()) fb->FacebookEvent(name);
}

std::string worldAndLevel() {
    return " - World - " + MyConstants::CurrentWorld + " - Level - " + std::to_string(MyConstants::CurrentLevel);
}

}  // namespace

void AdsController::awake() { object().keepAcrossLoads(); }

void AdsController::start() { _ads = this; }

void AdsController::levelEnd(int slot) {
    // Early levels return before the counter moves, so the alternation starts with the first level
    // end that counts.
    if (MyConstants::currentWorldLEevelCount <= 2) return;
    AdsManager* ads = AdsManager::Instance.get();
    if (ads) ads->ShowInterstitial(slot);
    // An interstitial is requested at every counted level end; the parity decides what joins it.
    // Attempt 1 is odd and opens a random pop-up, attempt 2 is even and shows the medium
    // rectangle, attempt 3 is a pop-up again. An odd attempt with no pop-ups to choose from does
    // not fall back to the banner.
    if (UIcontroller::attemptNumber % 2 != 0) {
        UIcontroller* hub = UIcontroller::_uiController.get();
        if (hub && !hub->afterLevelPopups.empty()) {
            int n = static_cast<int>(hub->afterLevelPopups.size());
            if (eng::Object* popup = hub->afterLevelPopups[static_cast<size_t>(eng::engine().random.range(0, n))].get())
                popup->setActive(true);
        }
    } else if (ads) {
        ads->ShowBigBanner(slot);
    }
    // Counts the attempt even when nothing could be shown, so the alternation keeps its rhythm.
    ++UIcontroller::attemptNumber;
}

void AdsController::SHOW_ON_SUCCESS() {
    levelEnd(CompleteSlot);
    // Read once so that both events below name the same scene.
    const std::string scene = sceneName();
    eng::CustomAnalytics::customEvent("ON-SUCCESS-AD");
    eng::AppAnalytics::logEvent("ON-SUCCESS-AD - " + scene);
    socialEvent("ON-SUCCESS-AD - " + scene + worldAndLevel());
}

void AdsController::SHOW_ON_FAIL() {
    levelEnd(FailSlot);
    // A lost level logs nothing to app analytics.
    eng::CustomAnalytics::customEvent("ON-FAIL-AD");
    socialEvent("ON-FAIL-AD - " + sceneName() + worldAndLevel());
}

void AdsController::SHOW_ON_PAUSE_AD() {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial(PauseSlot);
}

void AdsController::SHOW_ON_EXIT() {
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowInterstitial(ExitSlot);
    eng::CustomAnalytics::customEvent("ON-EXIT-AD");
    eng::AppAnalytics::logEvent("ON-EXIT-AD - " + sceneName());
    socialEvent("ON-EXIT-AD");
}

void AdsController::SHOW_REWARDED() {
    // Whether a video started is not passed on: the reward follows its end.
    if (AdsManager* ads = AdsManager::Instance.get()) ads->ShowRewardedVideo(RewardedSlot);
}

}  // namespace fk
