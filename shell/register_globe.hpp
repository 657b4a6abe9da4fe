#pragma once

namespace fk {

// Registers the globe, world card and level map types; safe to call again.
void registerGlobeTypes();

}  // namespace fk
