#pragma once

namespace fk {
// Registers the shared services of state/: sound and analytics (once).
void registerStateServiceTypes();
}  // namespace fk
