// Registers the behaviour types of the shared services.
#include "state/register_state_services.hpp"

#include "platform/core/types.hpp"
#include "state/facebook_analytics_manager.hpp"
#include "state/game_analy_call.hpp"
#include "state/sound_controller.hpp"

namespace fk {

namespace {
// The sound service publishes itself before the screens of its scene start and ask for it.
constexpr int ServiceStart = -60;
}  // namespace

void registerStateServiceTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::registry().add<SoundController>("SoundController", ServiceStart);
    eng::registry().add<FacebookAnalyticsManager>("FacebookAnalyticsManager");
    eng::registry().add<GameAnalyCall>("GameAnalyCall");
}

}  // namespace fk
