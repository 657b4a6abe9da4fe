#include "platform/headless/headless_backend.hpp"

namespace eng {

void HeadlessBackend::render(Engine& engine) {
    engine_ = &engine;
    listStale_ = true;
    if (renderHook_) renderHook_(engine);
}

const DrawList& HeadlessBackend::drawList() {
    // Only while the engine that drew here is still the running one.
    if (listStale_ && engine_ && hasEngine() && &eng::engine() == engine_) {
        buildDrawList(*engine_, list_);
        listStale_ = false;
    }
    return list_;
}

}  // namespace eng
