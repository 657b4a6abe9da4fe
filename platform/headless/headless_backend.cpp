#include "platform/headless/headless_backend.hpp"

namespace eng {

void HeadlessBackend::render(Engine& engine) {
    if (renderHook_) renderHook_(engine);
}

}  // namespace eng
