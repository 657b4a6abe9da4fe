#pragma once

namespace fk {
// Registers the cooking stations: raw dispensers, cooking slot items and
// reserve holder gates (once).
void registerCookingTypes();
}  // namespace fk
