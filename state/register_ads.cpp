// Registers the wall-clock cooldowns, the ad service, the ad moments and the
// shop pop-up with its reward dispatcher.
#include "state/register_ads.hpp"

#include "platform/ads/register_ads.hpp"
#include "platform/core/types.hpp"
#include "state/ads_controller.hpp"
#include "state/ads_manager.hpp"
#include "state/inapp_store_controller.hpp"
#include "state/reward_video_timer.hpp"
#include "state/time_controller.hpp"
#include "state/timer.hpp"
#include "state/welcome_back.hpp"

namespace fk {

namespace {
// The ad service publishes itself before the screens of its scene start.
constexpr int ServiceStart = -60;
}  // namespace

void registerAdsTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::registerAdTypes();  // the local networks' ad panel
    eng::Registry& r = eng::registry();
    r.add<Timer>("Timer");
    r.add<rewardVideoTimer, Timer>("rewardVideoTimer");
    r.add<WelcomeBack, Timer>("WelcomeBack");
    r.add<TimerButton>("TimerButton");
    r.add<TimerController>("TimerController");
    r.add<TimeController>("TimeController");
    r.add<AdsManager>("AdsManager", ServiceStart);
    r.add<AdsController>("AdsController", ServiceStart);
    r.add<InappStoreController>("InappStoreController");
}

}  // namespace fk
