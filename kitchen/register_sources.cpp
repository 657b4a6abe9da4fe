#include "kitchen/register_sources.hpp"

#include "kitchen/auto_fill_machine.hpp"
#include "kitchen/food_maker.hpp"
#include "kitchen/generate_obj.hpp"
#include "kitchen/tap_ingredient.hpp"
#include "kitchen/topping.hpp"
#include "platform/core/types.hpp"

namespace fk {

void registerSourceTypes() {
    eng::Registry& r = eng::registry();
    r.add<_TapIngredient>("_TapIngredient");
    r.add<_Topping>("_Topping");
    r.add<FruitToppings, _Topping>("FruitToppings");
    r.add<_GenerateObj>("_GenerateObj");
    r.add<_AutoFillMachine>("_AutoFillMachine");
    r.add<AlmondShake, _AutoFillMachine>("AlmondShake");
    r.add<GourmetTea, _AutoFillMachine>("GourmetTea");
    r.add<GourmetPeachedTea>("GourmetPeachedTea");
    r.add<_FoodMaker>("_FoodMaker");
    r.add<FoodMaker>("FoodMaker");
}

}  // namespace fk
