#include "state/reward_video_timer.hpp"

#include "state/my_utils.hpp"

namespace fk {

void rewardVideoTimer::setButton(bool usable) {
    if (FreeGem) FreeGem->interactable = usable;
}

void rewardVideoTimer::start() {
    bool started = loadStart();
    if (MyUtils::GetInt(IsFirstTime) == 0) MyUtils::SetInt(IsFirstTime, 1);
    // A cooldown that never started has nothing to wait for, also when the
    // first video was skipped or failed and so never started it.
    if (!started) {
        readyToClaim = true;
        setButton(true);
    }
}

void rewardVideoTimer::update() {
    if (!amountClaimed) return;
    if (IsTimerReady()) {
        setButton(true);
        return;
    }
    updateRemaining();
    if (hasText && timer && timer->text != r) timer->text = r;
}

void rewardVideoTimer::ChestClick() {
    Timer::ChestClick();
    setButton(false);
    readyToClaim = false;
    if (hasText && timer) timer->text.clear();
    amountClaimed = true;
}

void rewardVideoTimer::describe(eng::TypeBuilder<rewardVideoTimer>& t) {
    t.field("FreeGem", &rewardVideoTimer::FreeGem);
    t.field("hasText", &rewardVideoTimer::hasText);
    t.field("timer", &rewardVideoTimer::timer);
}

}  // namespace fk
