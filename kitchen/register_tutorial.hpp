#pragma once

namespace fk {

// The in-level tutorial, the level clock and the timed counting windows.
void registerTutorialTypes();

}  // namespace fk
