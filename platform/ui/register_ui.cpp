// Registers the ui module's component types.
#include "platform/register_platform.hpp"

namespace eng {

void registerUiTypes() {}

}  // namespace eng
