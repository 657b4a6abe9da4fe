// The won-level bookkeeping the Burger and Bakery controllers share.
#pragma once

#include "kitchen/game_manager.hpp"
#include "state/data_controller.hpp"

namespace fk {

// Chest earnings, customers served and the level's stars into `record`.
void recordWonLevel(_GameManager& gm, DataController* record);
// One more completed task, saved and read back.
void addCompletedTask(DataController* record);

}  // namespace fk
