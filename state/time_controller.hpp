// Bookkeeping of time spent away: how long the application was paused, added
// once to the next frame's time, and the gap since the last run that the
// wallet and world status loaders write, added to every frame's time.
#pragma once

#include "platform/core/engine.hpp"
#include "platform/core/types.hpp"

namespace fk {

class TimeController : public eng::Behaviour {
public:
    static inline eng::Ref<TimeController> instance;
    static inline double timeAfterLastRun = 0;  // seconds
    static inline float deltaTime = 0;
    static inline float PausedTime = 0;  // seconds
    static inline eng::DateTime pausedTime{};
    static inline bool bInit = false;

    void awake() override;
    void start() override;
    void update() override;
    void onApplicationPause(bool paused) override;
};

}  // namespace fk
