// Registers the stores' behaviour types.
#pragma once

namespace fk {

void registerStoresTypes();

}  // namespace fk
