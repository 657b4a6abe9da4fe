/*
 * Registers the engine's component types once, later calls returning at the flag, and adds a start
 * hook that loads the font table from the configured content directory.
 */
#include "platform/register_platform.hpp"

#include "platform/core/world2d.hpp"
#include "platform/core/engine.hpp"
#include "platform/sample/sample_types.hpp"
#include "platform/text/text_engine.hpp"

namespace eng {

void registerPlatformTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerCoreTypes();
    registerDrawTypes();
    registerUiTypes();
    registerAnimTypes();
    registerSoundTypes();
    registerSampleTypes();
    addEngineStartHook([](Engine& e) { loadFontTable(e.config().contentDir.string()); });
}

}  // namespace eng
