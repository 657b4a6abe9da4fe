// Registration of the engine's own component types, module by module.
#pragma once

namespace eng {

void registerDrawTypes();
void registerUiTypes();
void registerAnimTypes();
void registerSoundTypes();
// Every engine type, once: the core, drawing, UI, animation, sound and the sample.
void registerPlatformTypes();

}  // namespace eng
