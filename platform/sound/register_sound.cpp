// Registers the sound module's component types.
#include "platform/register_platform.hpp"

namespace eng {

void registerSoundTypes() {}

}  // namespace eng
