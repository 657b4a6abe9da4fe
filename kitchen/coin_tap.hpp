// The coin a served customer leaves on its seat. It collects itself 2 seconds
// after it appears, or earlier when tapped; its light then flies to the coin
// bar, the level controller adds its money to the level's total, and a moment
// later the seat is free again.
#pragma once

#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"

namespace fk {

class _GameManager;

class coinTap : public eng::Behaviour {
public:
    int id = 0;                        // the seat it lies on
    int money = 0;                     // the customer's bill
    eng::Ref<eng::Object> coinBundle;  // hidden once collected
    eng::Vec3 finalpos;                // where the light flies: the coin bar
    eng::Ref<_GameManager> _gameManager;
    bool tapped = false;
    // Collected, and its money not yet on the bar.
    bool onItsWay() const { return tapped && !paid_; }

    // The collection, by a tap or by itself; a coin is collected once.
    void OnMouseDown();
    void coinsbar();
    void DestroyCoins();

    void start() override;
    void onTap() override { OnMouseDown(); }
    static void describe(eng::TypeBuilder<coinTap>& t);

private:
    eng::Routine flight();
    bool paid_ = false;
};

}  // namespace fk
