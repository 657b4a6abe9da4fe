/*
 * Runs one delayed check after the start: a finished cooldown is claimed and restarted first, then
 * the visit boxes are marked from the count.
 */
#include "state/welcome_back.hpp"

namespace fk {

// Called by name, so "Check" must stay registered in describe().
void WelcomeBack::start() { invoke("Check", 0.5f); }

void WelcomeBack::Check() {
    if (readyToClaim) {
        if (popupUp) popupUp->setActive(true);
        ChestClick();
        ++count;
    }
    // Indices past either list have nothing to mark.
    for (int i = 0; i <= count; ++i) {
        size_t index = static_cast<size_t>(i);
        // Ticks and boxes are separate lists; a missing box does not keep its tick from showing.
        if (index < ticks.size() && ticks[index]) ticks[index]->setActive(true);
        if (index >= boxes.size() || !boxes[index]) continue;
        for (const auto& b : boxes[index]->behaviours())
            if (auto* holder = dynamic_cast<eng::SpriteHolder*>(b.get())) {
                // Only the first sprite holder on the box is recoloured.
                holder->setSprite(blue);
                break;
            }
    }
}

void WelcomeBack::describe(eng::TypeBuilder<WelcomeBack>& t) {
    t.field("popupUp", &WelcomeBack::popupUp);
    t.field("boxes", &WelcomeBack::boxes);
    t.field("ticks", &WelcomeBack::ticks);
    t.field("blue", &WelcomeBack::blue);
    t.field("count", &WelcomeBack::count);
    t.method("Check", &WelcomeBack::Check);
}

}  // namespace fk
