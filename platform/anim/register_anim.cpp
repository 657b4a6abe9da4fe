// Registers the anim module's component types.
#include "platform/register_platform.hpp"

namespace eng {

void registerAnimTypes() {}

}  // namespace eng
