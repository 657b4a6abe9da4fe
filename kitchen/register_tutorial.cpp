// Registers the in-level tutorial, the level clock and the timed counting windows.
#include "kitchen/register_tutorial.hpp"

#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/level_clock.hpp"
#include "kitchen/timer_task_controller.hpp"
#include "platform/core/types.hpp"

namespace fk {

void registerTutorialTypes() {
    eng::Registry& r = eng::registry();
    r.add<_GamePlayTutorial>("_GamePlayTutorial");
    r.add<next>("next");
    r.add<CLock>("CLock");
    r.add<_TimerTaskController>("_TimerTaskController");
    r.add<AchivementTimerTaskController>("AchivementTimerTaskController");
}

}  // namespace fk
