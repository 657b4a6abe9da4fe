// The level clock: runs the level's time and ends the level when it runs out.
// It stands still while the level is paused and while the in-level tutorial
// holds the level, so pauses and tutorials lengthen the level in real time.
#pragma once

#include "platform/core/object.hpp"
#include "platform/core/types.hpp"

namespace fk {

class _GameManager;
class _GamePlayTutorial;

class CLock : public eng::Behaviour {
public:
    float totalGameTime = 180;   // seconds of play
    eng::Ref<eng::Object> hand;  // its UI image's fill shows the time used
    eng::Ref<_GameManager> gameManager;
    eng::Ref<_GamePlayTutorial> tutorial;
    float t = 0;  // share of the time used, 0 to 1
    bool end = false;

    // Whether this build has the developer keys (Z: time is up at once).
    static bool developmentKeys();

    void start() override;
    void update() override;
    static void describe(eng::TypeBuilder<CLock>& t);

private:
    void timeIsUp();
    bool loggedBadTime_ = false;
};

}  // namespace fk
