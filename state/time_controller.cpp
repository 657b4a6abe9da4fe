/*
 * Builds a frame time that also counts time spent paused: the pause callback measures the gap on
 * the device clock, and the next update() adds it once.
 */
#include "state/time_controller.hpp"

namespace fk {

void TimeController::awake() { instance = this; }

void TimeController::start() {
    PausedTime = 0;
    bInit = true;
}

void TimeController::onApplicationPause(bool paused) {
    eng::DateTime now = eng::engine().deviceClock().now();
    if (paused) {
        pausedTime = now;
        return;
    }
    // Ticks are 100 ns, so a pause of 50,000,000 ticks gives 5 seconds.
    if (bInit) PausedTime = static_cast<float>(static_cast<double>(now.ticks() - pausedTime.ticks()) / 1e7);
}

void TimeController::update() {
    deltaTime = eng::engine().time.deltaTime;
    if (PausedTime > 0.01f) {
        deltaTime += PausedTime;
        PausedTime = 0;
    }
    // Nothing clears the gap, so it counts on every frame.
    if (timeAfterLastRun > 0.001) deltaTime += static_cast<float>(timeAfterLastRun);
}

}  // namespace fk
