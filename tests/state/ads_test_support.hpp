// Helpers of the ad tests: the two local networks put into an ad service with
// every answer immediate, frames that leave the networks' worker a moment,
// and a guard that puts the run-wide ad state back.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/ads/local_ad_network.hpp"
#include "platform/analytics/analytics.hpp"
#include "platform/headless/test_driver.hpp"
#include "state/ads_manager.hpp"
#include "state/inapp_store_controller.hpp"
#include "state/my_constants.hpp"
#include "state/ui_controller.hpp"

namespace ads_tests {

// Frames until the condition holds; the networks answer from their worker in
// real time, so each frame leaves it a moment. False after a few seconds.
inline bool until(eng::TestDriver& d, const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        d.step();
    }
    return true;
}

// A few frames with pauses, for answers that may or may not come.
inline void settle(eng::TestDriver& d) {
    for (int i = 0; i < 8; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        d.step();
    }
}

// The local networks of an ad service, scripted to fill every request at once
// and to have every video watched to the end.
struct ScriptedAds {
    eng::LocalDisplayNetwork* primary = nullptr;
    eng::LocalVideoNetwork* video = nullptr;

    explicit ScriptedAds(fk::AdsManager& ads) {
        auto p = std::make_unique<eng::LocalDisplayNetwork>();
        auto v = std::make_unique<eng::LocalVideoNetwork>();
        primary = p.get();
        video = v.get();
        for (eng::LocalAdNetwork* n :
             {static_cast<eng::LocalAdNetwork*>(primary), static_cast<eng::LocalAdNetwork*>(video)}) {
            for (auto f : {eng::AdFormat::Interstitial, eng::AdFormat::Rewarded, eng::AdFormat::Banner,
                           eng::AdFormat::MediumRectangle}) {
                n->scriptFill(f, {true, 0});
                n->scriptViewing(f, {eng::AdViewer::Finish, 0});
            }
        }
        ads.useNetworks(std::move(p), std::move(v));
    }

    void viewing(eng::AdFormat format, eng::AdViewer viewer) {
        primary->scriptViewing(format, {viewer, 0});
        video->scriptViewing(format, {viewer, 0});
    }
    bool anyShowing() const { return primary->showing() || video->showing(); }
    // Both networks have everything Initialize asks for.
    bool allReady() const {
        return primary->ready(eng::AdFormat::Interstitial, "") && primary->ready(eng::AdFormat::Rewarded, "") &&
               video->ready(eng::AdFormat::Interstitial, "") && video->ready(eng::AdFormat::Rewarded, "rewardedVideo");
    }
};

// The run-wide state the ad code keeps in statics.
struct AdStateGuard {
    AdStateGuard() { reset(); }
    ~AdStateGuard() { reset(); }
    static void reset() {
        fk::MyConstants::reset();
        fk::UIcontroller::attemptNumber = 0;
        fk::AdsManager::userConsent = false;
        fk::InappStoreController::videoResult.clear();
        eng::analytics().clear();
    }
};

}  // namespace ads_tests
