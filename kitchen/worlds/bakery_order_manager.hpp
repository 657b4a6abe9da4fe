// A Sweet Bakery serving holder (tray, oven tray, cake plate, basket, cup): a
// second tap within 0.3 s bins it, and a served holder flies to its customer at
// the size of its lift. A raw tray that serves nobody passes its batter into
// the first free oven of its `bins`; the oven's tray, once baked, passes its
// goods onto the first free plate the same way. The item group (the holder's
// first child) moves with the items, and the giver gets a fresh empty one.
#pragma once

#include <vector>

#include "kitchen/order_manager.hpp"
#include "kitchen/source_support.hpp"
#include "platform/core/math.hpp"
#include "platform/draw/sprite.hpp"

namespace fk {

class BakeryOrderManager : public OrderManager {
public:
    static constexpr float TapReset = 0.7f;

    std::vector<eng::Ref<OrderManager>> bins;  // tried in this order
    eng::Vec3 pos;                             // of the passed group inside the receiver
    bool isOven = false;                       // the tray inside a tray oven
    bool iscake = false;                       // the items are drawn by their child objects
    bool isCooked = false;                     // the oven has baked the contents
    // The raw tray for items 8, 10 and 13, by the upgrade level of item 7.
    std::vector<eng::Sprite> uncookedV;
    std::vector<eng::Sprite> uncookedC;
    std::vector<eng::Sprite> uncookedL;
    eng::Ref<_IngredientDetail> OvenObj;  // while on the holder, nothing passes

    void start() override;
    void update() override;
    void OnMouseUpp() override;
    void GotoBin() override;
    void Fly() override;
    void EmptyList() override;
    void FlyOnServe(int id) override;
    bool AddIngredient(_IngredientDetail* ingredient) override;
    // Told by the tray oven when its contents are baked.
    void cooked();

    static void describe(eng::TypeBuilder<BakeryOrderManager>& t);

private:
    // Whether this holder's contents go on to one of its bins now.
    bool maypass() const;
    // The holder's item group, its first child (made when missing).
    eng::Object& group();
    void unmask();

    sources::ArrayGuard arrays_;
};

}  // namespace fk
