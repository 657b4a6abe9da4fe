#pragma once

namespace fk {
// Registers the behaviour types of state/ (once).
void registerStateTypes();
}  // namespace fk
