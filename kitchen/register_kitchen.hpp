#pragma once

namespace fk {
// Registers the behaviour types of kitchen/ (once).
void registerKitchenTypes();
}  // namespace fk
