#pragma once

namespace fk {
// Registers the language table, the localized text and the launch gate (once).
void registerLocalizationTypes();
}  // namespace fk
