// Registers the sound module's component types.
#include "platform/register_platform.hpp"
#include "platform/sound/audio_source.hpp"

namespace eng {

void registerSoundTypes() { registry().add<AudioSource>("AudioSource"); }

}  // namespace eng
