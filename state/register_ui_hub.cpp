// Registers the UI hub, the loading overlay and the scene-fitting components.
#include "state/register_ui_hub.hpp"

#include "platform/core/types.hpp"
#include "state/layer_manager.hpp"
#include "state/loading.hpp"
#include "state/scene_components.hpp"
#include "state/screen_fit.hpp"
#include "state/ui_controller.hpp"

namespace fk {

// Repeated calls return at the static flag. None of these types passes a start order, unlike the
// services registered at -60, so they take the registry's default and can look up such a service
// when they start.
void registerUiHubTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::Registry& r = eng::registry();
    r.add<UIcontroller>("UIcontroller");
    r.add<loading>("loading");
    r.add<BgScaleToScreenSize>("BgScaleToScreenSize");
    r.add<ScaleWidthToScreenWidth_Velmo>("ScaleWidthToScreenWidth_Velmo");
    r.add<MySetAnchor>("MySetAnchor");
    r.add<LayerManager>("LayerManager");
    r.add<LightControl>("LightControl");
    r.add<CloseParentCollider>("CloseParentCollider");
    r.add<test>("test");
}

}  // namespace fk
