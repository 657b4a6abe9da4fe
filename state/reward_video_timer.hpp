// The cooldown of a free video button: the button is usable while the
// cooldown is over (or was never started) and locked from the moment a
// watched video restarts it until it runs out again.
#pragma once

#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"
#include "state/timer.hpp"

namespace fk {

class rewardVideoTimer : public Timer {
public:
    eng::Ref<eng::Button> FreeGem;  // the button it enables and disables
    bool hasText = false;
    eng::Ref<eng::Text> timer;  // shows r while the cooldown runs

    void ChestClick() override;

    void start() override;
    void update() override;

    static void describe(eng::TypeBuilder<rewardVideoTimer>& t);

private:
    void setButton(bool usable);
};

}  // namespace fk
