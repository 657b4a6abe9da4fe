/*
 * Gives the burger customers their sprite-swapping patience bar, their own tip and the flags by
 * which a special guest affects the level. The tip goes both into the level's tip total and onto
 * the customer's bill.
 */
#include "kitchen/worlds/burger_customers.hpp"

#include "kitchen/game_manager.hpp"
#include "kitchen/worlds/world_play.hpp"
#include "platform/sound/audio_source.hpp"
#include "state/my_constants.hpp"

namespace fk {

void DovaRureCustomers::start() {
    world_play::setBarLook(*this, world_play::barImage(*this), 0, true);
    coinPosition = {-0.8f, 1.6f, 0};
    if (happySounds.empty())
        if (eng::AudioSource* voice = MyHappySound.get(); voice && !voice->clip.name.empty())
            happySounds.push_back(voice->clip);
    // Too late to count: go() has already fixed this customer's patience.
    CONSTANT_CUSTOMER_PATIENCE = 40;
}

void DovaRureCustomers::update() { world_play::patienceStep(*this, world_play::barImage(*this), true, true); }

void DovaRureCustomers::Give_Tips() {
    // The fraction is cut off: a factor of 0.25, a bill of 10 and a TipAmount of 2 give 5.5, so 5.
    int tip = static_cast<int>(_tipMultiple * static_cast<float>(cost) + static_cast<float>(MyConstants::TipAmount) + 1);
    if (_GameManager* gm = _gameManager.get()) gm->tip += static_cast<float>(tip);
    cost += tip;
    hasTip = true;
}

void DovaRureCustomers::Check_ForSpecialCustomers(bool start) {
    _GameManager* gm = _gameManager.get();
    if (!gm) return;
    // A customer with both marks counts as a celebrity only.
    if (isCelebrity)
        gm->CelebrityOn = start;
    else if (isSmelly)
        gm->SmellyOn = start;
}

}  // namespace fk
