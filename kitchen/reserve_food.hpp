// Gate of a reserve holder (a warmer spot): the holder stays shown only once
// its kitchen item is unlocked and upgraded far enough.
#pragma once

#include "platform/core/types.hpp"

namespace fk {

class ReserveFood : public eng::Behaviour {
public:
    bool isReserved = false;
    int RequiredUpgrade = 0;

    void start() override;
    static void describe(eng::TypeBuilder<ReserveFood>& t);
};

}  // namespace fk
