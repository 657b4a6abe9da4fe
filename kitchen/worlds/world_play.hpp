// What the four worlds' levels share: the start-up before the first customer,
// opening play, a waiting customer's patience, the tip by level, the double
// tap that bins a holder and its flight to the customer.
#pragma once

#include <initializer_list>
#include <string>

#include "kitchen/customer_order_controller.hpp"
#include "kitchen/game_manager.hpp"
#include "kitchen/order_manager.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
#include "platform/ui/graphic.hpp"

namespace fk::world_play {

// Music, the level-start event (none when empty), pool, texts, pause, start
// pop-up, the delayed "StartGame" and the star marks. `table` is the level
// table the customer count is read from; the texts may be missing.
void startLevel(_GameManager& gm, const std::string& levelStartEvent, customerOrderArray* table,
                eng::Text* currentLevel, eng::Text* targetCoinsTextPop);

// The level play opens on, from the shared level table; logs an error and
// gives null when the table lacks the current level (no customers come then).
LevelDetail* playableLevel(const _GameManager& gm);

// Opens play: achievements waiting and the experience level noted, the pop-up
// hidden, seats cleared, pause lifted, then a new customer every `interval`
// seconds, first after 1 s, the banners hidden and the progression logged.
void openPlay(_GameManager& gm, float interval);

// Picks one of the given whole seconds with equal chance.
float pickInterval(std::initializer_list<float> choices);

// One frame of a waiting customer's patience on `bar` (may be missing).
// `specials`: a smelly customer upsets the others and a frustrated celebrity
// lets them go on. `bySprite`: the bar swaps its sprites instead of its colour.
void patienceStep(_CustomerOrderController& c, eng::Image* bar, bool specials, bool bySprite);

// The Image on the customer's `bar` object, if any.
eng::Image* barImage(const _CustomerOrderController& c);

// The bar's looks: 0 green, 1 yellow, 2 red. `bar` may be missing.
void setBarLook(_CustomerOrderController& c, eng::Image* bar, int band, bool bySprite);

// The side a customer leaves by when the level ends: 1 (towards negative x)
// left of half the screen's pixel width, else 0.
int endOfLevelExitSide(const _CustomerOrderController& c);

// The tip by level on a bar filled to `fill`.
void tipByLevel(_CustomerOrderController& c, float fill);

// One frame of the double-tap bin window; `reset` is the timer's reset value.
void doubleTapStep(OrderManager& holder, float reset);

// The flight to customer `id` of Activecustomers, ending `dx` to its side,
// `end` above it, over a middle point raised by `middle`. A holder given a
// `scale` grows or shrinks to it on the way.
void flyToCustomer(OrderManager& holder, int id, float dx, float middle, float end, const eng::Vec3* scale);

// A new item on a holder hops once: up 0.08 and down again. With
// `switchCollider` the holder takes no tap while it hops.
eng::Routine singleHop(OrderManager& holder, eng::Object& item, bool switchCollider);

}  // namespace fk::world_play
