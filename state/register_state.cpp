// Registers the behaviour types of the shared game state.
#include "state/register_state.hpp"

#include "platform/core/types.hpp"
#include "state/currency_controller.hpp"
#include "state/register_ads.hpp"
#include "state/register_localization.hpp"
#include "state/register_progress.hpp"
#include "state/register_state_services.hpp"
#include "state/register_ui_hub.hpp"
#include "state/visual_effects.hpp"

namespace fk {

namespace {
// Data owners start before the screens that read them.
constexpr int DataOwnerStart = -50;
}  // namespace

void registerStateTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::registry().add<CurrencyController>("CurrencyController", DataOwnerStart);
    registerStateServiceTypes();
    registerLocalizationTypes();
    registerUiHubTypes();
    registerProgressTypes();
    registerAdsTypes();
    // Designers' visual components; the text effects are mesh modifiers of the UI.
    eng::registry().add<SpriteAnim>("SpriteAnim");
    eng::registry().add<popAnim>("popAnim");
    eng::registry().add<Gradient, eng::MeshModifier>("Gradient");
    eng::registry().add<CurvedText, eng::MeshModifier>("CurvedText");
    eng::registry().add<BezierCurve>("BezierCurve");
}

}  // namespace fk
