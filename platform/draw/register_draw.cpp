// Registers the draw module's component types and its world pass.
#include "platform/core/types.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/draw/world_view.hpp"
#include "platform/register_platform.hpp"

namespace eng {

void registerDrawTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = registry();
    r.add<SpriteRenderer, Renderer>("SpriteRenderer");
    r.add<SpriteMask>("SpriteMask");
    r.add<SortingGroup>("SortingGroup");
    registerDrawSource(&worldPass());
}

}  // namespace eng
