// Logs a fixed set of app-analytics events once, when its object starts.
#pragma once

#include "platform/core/types.hpp"

namespace fk {

class GameAnalyCall : public eng::Behaviour {
public:
    void start() override;
};

}  // namespace fk
