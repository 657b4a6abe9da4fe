// What the Burger and Bakery kitchens share: the level start-up before the
// first customer, the patience bar of a waiting customer, the tip by level,
// the double tap that bins a holder and the holder's flight to its customer.
#pragma once

#include <string>

#include "kitchen/customer_order_controller.hpp"
#include "kitchen/game_manager.hpp"
#include "kitchen/order_manager.hpp"
#include "platform/core/math.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

// Music, level-start event, pool, texts, pause, start pop-up, the delayed
// "StartGame" and the star marks. The texts may be missing.
void startWorldLevel(_GameManager& gm, const std::string& levelStartEvent, eng::Text* currentLevel,
                     eng::Text* targetCoinsTextPop);

// Opens play: achievements waiting and the experience level noted, the pop-up
// hidden, seats cleared, pause lifted, then the repeated "AddCustomer" every
// `interval` seconds, the banners hidden and the progression event logged.
void openWorldPlay(_GameManager& gm, float interval);

// Picks one of the given whole seconds with equal chance.
float pickInterval(std::initializer_list<float> choices);

// One frame of a waiting customer's patience. `specials` turns on the Burger
// rules (a smelly customer upsets the others; a frustrated celebrity lets
// them go on).
void patienceStep(_CustomerOrderController& c, bool specials, bool bySprite);

// The bar's looks: 0 green, 1 yellow, 2 red.
void setBarLook(_CustomerOrderController& c, int band, bool bySprite);

// The exit side at the end of the level: 1 (towards negative x) left of half
// the screen's pixel width, else 0.
int endOfLevelExitSide(const _CustomerOrderController& c);

// The level's tip: int(a * f + A) to the tip total, int(b * f + A) to the bill.
void tipByLevel(_CustomerOrderController& c);

// One frame of the double-tap bin window; `reset` is the timer's reset value.
void doubleTapStep(OrderManager& holder, float reset);

// The flight to customer `id` of Activecustomers along H; middle; end.
void flyToCustomer(OrderManager& holder, int id, float dx, float middle, float end, bool scaleToFull);

}  // namespace fk
