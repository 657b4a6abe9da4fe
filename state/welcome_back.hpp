// A cooldown that marks visit boxes: half a second after it starts, a cooldown
// that is over shows the welcome pop-up, starts again and counts one more
// visit; then every visit counted so far gets its tick and its box the blue
// picture.
#pragma once

#include <vector>

#include "platform/draw/sprite.hpp"
#include "state/timer.hpp"

namespace fk {

class WelcomeBack : public Timer {
public:
    eng::Ref<eng::Object> popupUp;
    std::vector<eng::Ref<eng::Object>> boxes;
    std::vector<eng::Ref<eng::Object>> ticks;
    eng::Sprite blue;
    int count = 0;

    // Its own start: no stored start time is read and no first run is set up.
    void start() override;
    void Check();

    static void describe(eng::TypeBuilder<WelcomeBack>& t);
};

}  // namespace fk
