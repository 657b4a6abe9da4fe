// A Gourmet Bistro serving holder (fine plate, bowl, side plate, soup or tea
// cup): a second tap within 0.5 s bins it, and a served holder flies to its
// guest at full size.
#pragma once

#include "kitchen/order_manager.hpp"

namespace fk {

class GourmetOrderController : public OrderManager {
public:
    static constexpr float TapReset = 0.5f;

    void start() override;
    void update() override;
    void FlyOnServe(int id) override;

    static void describe(eng::TypeBuilder<GourmetOrderController>&) {}
};

}  // namespace fk
