// The launch gate: waits, frame by frame, until a language table has been
// loaded, then opens the menu scene.
#pragma once

#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"

namespace fk {

class StartupManager : public eng::Behaviour {
public:
    static constexpr const char* MenuScene = "MenuScreen";

    void start() override;
    eng::Routine WaitForTable();
};

}  // namespace fk
