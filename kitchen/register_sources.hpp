// Registers the plate sources, drink fillers, tray ovens, batch machines and
// side desserts.
#pragma once

namespace fk {

void registerSourceTypes();

}  // namespace fk
