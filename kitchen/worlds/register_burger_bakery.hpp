#pragma once

namespace fk {
// The Burger Diner's and the Sweet Bakery's level controllers, customers and
// serving holders; call once after the kitchen's own types.
void registerBurgerBakeryTypes();
}  // namespace fk
