#include "platform/register_platform.hpp"

#include "platform/core/world2d.hpp"
#include "platform/sample/sample_types.hpp"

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
}

}  // namespace eng
