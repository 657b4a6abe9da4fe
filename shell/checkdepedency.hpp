// Asks the app-analytics service to check what it needs when the app starts;
// the status is only logged, nothing waits for it. Two buttons may log the
// menu's start events.
#pragma once

#include "platform/core/types.hpp"

namespace fk {

class checkdepedency : public eng::Behaviour {
public:
    void awake() override;
    void Call1();
    void Call2();

    static void describe(eng::TypeBuilder<checkdepedency>& t);
};

}  // namespace fk
