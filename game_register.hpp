#pragma once

namespace fk {
// Registers every game type once (later calls do nothing).
void registerGameTypes();
}  // namespace fk
