// The number of an upgradable kitchen item: the key of the upgrade table
// MyConstants::IngredientCount (1 to 27) and of the kitchen-upgrade file, and
// what plates, dishes, stations and stores compare items by.
#pragma once

namespace fk {

using KitchenItemId = int;

}  // namespace fk
