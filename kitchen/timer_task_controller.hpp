// Timed counting windows: goals of the kind "N serves within S seconds". The
// first event opens a window of S seconds; events inside it count; the window
// closes when a goal completes or its time runs out, and the next event opens
// a new one. _TimerTaskController counts tasks, AchivementTimerTaskController
// achievements.
#pragma once

#include <string>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/types.hpp"

namespace fk {

class _GameManager;

class _TimerTaskController : public eng::Behaviour {
public:
    std::vector<std::string> TaskIds;
    float totaltaskTime = 0;  // the window's length in seconds
    bool starttimer = false;  // window open
    eng::Ref<_GameManager> _gameManager;
    float t = 0;  // share of the window used

    // Counts one event.
    void StartTimerTask();
    void reset();

    void start() override;
    void update() override;
    static void describe(eng::TypeBuilder<_TimerTaskController>& t);
};

class AchivementTimerTaskController : public eng::Behaviour {
public:
    std::vector<int> TaskIds;
    float totaltaskTime = 0;
    bool starttimer = false;
    float t = 0;

    // Counts one event.
    void StartTimerAchivement();
    void reset();

    void update() override;
    static void describe(eng::TypeBuilder<AchivementTimerTaskController>& t);
};

}  // namespace fk
