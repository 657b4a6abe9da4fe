// A scene or template file's text through the scene loader's content check
// (the same building that play does), with the game's types registered.
#include <string>

#include "fuzz_support.hpp"
#include "platform/core/scene.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Engine& engine = fuzz_support::engine();
    const std::string name = "FuzzInput";
    engine.scenes().addSceneSource(name, std::string(reinterpret_cast<const char*>(data), size));
    (void)engine.scenes().checkScene(name);
    engine.scenes().removeSceneSource(name);
    return 0;
}
