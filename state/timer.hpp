// A cooldown on the device's wall clock, so it keeps running while the game is
// closed: the start time is kept in the preferences as clock ticks (100 ns)
// under KEY, and the cooldown is over msToWait milliseconds later. The daily
// chests use it as it is; the free video buttons, the visit boxes and the decor
// countdowns are subclasses.
//
// States: not started -> running (amountClaimed) -> over (readyToClaim) ->
// running again after ChestClick(). Only the start time survives a restart.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/types.hpp"

namespace fk {

class Timer : public eng::Behaviour {
public:
    // Designer data per timer; two timers on one KEY share one start time.
    float msToWait = 5000;
    std::string KEY = "LastTimerOpen";
    std::string IsFirstTime = "IsFirstTimeDovaRure";

    uint64_t lastChestOpen = 0;  // start time, device clock ticks
    bool amountClaimed = false;  // started and not yet reported over
    bool readyToClaim = false;   // over: the reward can be taken
    bool isTimerRunning = false;
    double secondsLeft = 0;
    float remainingTime = 0;  // seconds left at the last update
    std::string r;            // the time left as shown: "2h 05m 09s"

    // Starts the cooldown now.
    virtual void ChestClick();
    // True, and the timer over, once msToWait has passed since the start.
    bool IsTimerReady();

    void start() override;
    void update() override;

    // "0h 01m 59s" for 119.6 seconds.
    static std::string format(double seconds);

    static void describe(eng::TypeBuilder<Timer>& t);

protected:
    // Reads the start time stored under KEY; false when there is none.
    bool loadStart();
    // The remaining seconds, also kept in secondsLeft, remainingTime and r.
    double updateRemaining();
    float elapsedMs();

private:
    static long long wholeSeconds(double seconds);
    long long shownSeconds_ = -1;  // the whole seconds that r shows
};

// Components with no behaviour of their own, kept so that scenes may carry them.
class TimerButton : public eng::Behaviour {};
class TimerController : public eng::Behaviour {};

}  // namespace fk
