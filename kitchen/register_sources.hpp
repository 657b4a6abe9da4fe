// Registers the plate sources, drink fillers and tray ovens.
#pragma once

namespace fk {

void registerSourceTypes();

}  // namespace fk
