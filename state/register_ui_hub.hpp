#pragma once

namespace fk {

// The UI hub, the loading overlay and the screen-fit, anchoring and
// sorting-layer components (once).
void registerUiHubTypes();

}  // namespace fk
