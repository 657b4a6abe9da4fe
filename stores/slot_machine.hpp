// A small three-column spinner whose outcome the designer fixes: after each
// spin every column shows random pictures, except its middle row, which always
// shows the picture chosen for that column. It pays nothing and saves nothing;
// a spin starts the cooldown of its timer. The object carries its own spin
// button, which stays off from the tap until the new pictures are dealt.
#pragma once

#include <vector>

#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "state/timer.hpp"

namespace fk {

class SlotMachine : public eng::Behaviour {
public:
    static constexpr int MovedColumns = 3;
    static constexpr float StartHeight = -60;
    static constexpr float EndHeight = 91;
    static constexpr float Nudge = 0.1f;   // each column's first small move, and the wait after it
    static constexpr float Roll = 0.5f;    // each column's roll to the end height

    std::vector<eng::Ref<eng::Object>> imgs1;  // the columns; child 1 of each is its middle row
    std::vector<eng::Sprite> items;            // the picture set
    std::vector<int> a;                        // per column, the picture its middle row shows
    eng::Ref<Timer> timer;
    std::vector<eng::Sprite> list;             // pictures not yet dealt in the current column

    void OnClickSpin();
    void fill();
    void selectimgs();
    eng::Routine spin();

    void start() override;
    static void describe(eng::TypeBuilder<SlotMachine>& t);

private:
    // False, with the reason logged, when the columns, pictures and fixed
    // positions cannot be dealt.
    bool contentValid() const;
    void setInteractable(bool on);
    bool valid_ = false;
};

}  // namespace fk
