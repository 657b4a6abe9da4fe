// Registers the anim module's component types.
#include "platform/anim/animator.hpp"
#include "platform/anim/particles.hpp"
#include "platform/register_platform.hpp"

namespace eng {

void registerAnimTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = registry();
    r.add<Animator>("Animator");
    r.add<Animation>("Animation");
    r.add<ParticleSystem, Renderer>("ParticleSystem");
    // The asset kinds belong to an engine; clip and controller loads add them
    // again to each new one.
    ensureAnimationAssetKinds();
}

}  // namespace eng
