#pragma once

namespace fk {

// Registers the Stadium Snacks' and the Gourmet Bistro's level types (once).
void registerSportsGourmetTypes();

}  // namespace fk
