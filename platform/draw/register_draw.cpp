// Registers the draw module's component types.
#include "platform/register_platform.hpp"

namespace eng {

void registerDrawTypes() {}

}  // namespace eng
