// Registers the game's behaviour types, folder by folder, in build order.
#include "game_register.hpp"

namespace fk {

void registerGameTypes() {}

}  // namespace fk
