#pragma once

namespace fk {
// Registers the progress types of state/: world records, the world status
// list, achievements and tasks (once).
void registerProgressTypes();
}  // namespace fk
