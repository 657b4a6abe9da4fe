/*
 * Adds the types of the food-giving stations and side desserts to the engine's registry, each
 * under a text name equal to its class name.
 */
#include "kitchen/register_sources.hpp"

#include "kitchen/auto_fill_machine.hpp"
#include "kitchen/food_maker.hpp"
#include "kitchen/generate_obj.hpp"
#include "kitchen/gourmet_chain.hpp"
#include "kitchen/side_desserts.hpp"
#include "kitchen/tap_ingredient.hpp"
#include "kitchen/tap_machine_script.hpp"
#include "kitchen/topping.hpp"
#include "platform/core/types.hpp"

namespace fk {

// There is no once flag here: registerKitchenTypes calls this behind its own, and a second direct
// call would run every add again.
void registerSourceTypes() {
    eng::Registry& r = eng::registry();
    r.add<_TapIngredient>("_TapIngredient");
    r.add<_Topping>("_Topping");
    // Base classes are added ahead of the classes that name them as second argument; keep that
    // order when adding a type.
    r.add<FruitToppings, _Topping>("FruitToppings");
    r.add<_Container, _Topping>("_Container");
    r.add<_GenerateObj>("_GenerateObj");
    r.add<_AutoFillMachine>("_AutoFillMachine");
    r.add<AlmondShake, _AutoFillMachine>("AlmondShake");
    r.add<GourmetTea, _AutoFillMachine>("GourmetTea");
    r.add<GourmetPeachedTea>("GourmetPeachedTea");
    // _FoodMaker and FoodMaker are two separate types whose names differ only by the underscore,
    // so neither line is a duplicate.
    r.add<_FoodMaker>("_FoodMaker");
    r.add<FoodMaker>("FoodMaker");
    r.add<_TapMachineScript>("_TapMachineScript");
    r.add<OvenMachine, _TapMachineScript>("OvenMachine");
    r.add<EmpanadaMachine, _TapMachineScript>("EmpanadaMachine");
    r.add<ShakeMixer, _TapMachineScript>("ShakeMixer");
    r.add<GrinderJuicer, _TapMachineScript>("GrinderJuicer");
    r.add<GourmetCarrotOven, _TapMachineScript>("GourmetCarrotOven");
    r.add<cupcakeManager>("cupcakeManager");
    r.add<FLanManager>("FLanManager");
    r.add<_CupcakeScript>("_CupcakeScript");
    // Cupcakes describes no fields itself; naming _CupcakeScript here is its link to the ones
    // described there.
    r.add<Cupcakes, _CupcakeScript>("Cupcakes");
    r.add<_CupcakeServingManager>("_CupcakeServingManager");
    r.add<CupcakeScript>("CupcakeScript");
}

}  // namespace fk
