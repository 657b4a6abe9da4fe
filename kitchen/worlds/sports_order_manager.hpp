// A Stadium Snacks serving holder (brat tray, cup, bucket, hanger, hook): a
// second tap within 0.5 s bins it, and a served holder flies to its fan,
// a shirt folding on the way.
#pragma once

#include <string>

#include "kitchen/order_manager.hpp"
#include "platform/core/math.hpp"

namespace fk {

class SportsOrderManager : public OrderManager {
public:
    static constexpr float TapReset = 0.5f;

    bool isShirt = false;
    std::string clip;            // played by the holder's Animation when a shirt is served
    eng::Vec3 scale_on_Serve{};  // the size it flies at; (0, 0, 0) for full size

    void start() override;
    void update() override;
    void FlyOnServe(int id) override;

    static void describe(eng::TypeBuilder<SportsOrderManager>& t);
};

}  // namespace fk
