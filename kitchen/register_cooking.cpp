// Registers the cooking stations' types.
#include "kitchen/register_cooking.hpp"

#include "kitchen/cooking_script.hpp"
#include "kitchen/gourmet_chain.hpp"
#include "kitchen/reserve_food.hpp"
#include "kitchen/tap_ingredients_raw.hpp"
#include "platform/core/types.hpp"

namespace fk {

// The flag is set before any type is added, so a repeated call returns at once and leaves the
// registry as it is.
void registerCookingTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::Registry& r = eng::registry();
    r.add<_TapIngredientsRaw>("_TapIngredientsRaw");
    r.add<_CookingScript>("_CookingScript");
    // Where a second template argument stands, it names the base class, which has already been
    // added above.
    r.add<SpecialOfferMachine, _CookingScript>("SpecialOfferMachine");
    r.add<ReserveFood>("ReserveFood");
    r.add<GourmetSeasame, _TapIngredientsRaw>("GourmetSeasame");
    r.add<GourmetCookingScript, _CookingScript>("GourmetCookingScript");
    r.add<_CuttingBoard>("_CuttingBoard");
    r.add<_Boiler>("_Boiler");
}

}  // namespace fk
