#pragma once

namespace fk {

// Registers the start-up and menu behaviour types; safe to call again.
void registerShellTypes();

}  // namespace fk
