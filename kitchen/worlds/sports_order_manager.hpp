// A Stadium Snacks serving holder (brat tray, cup, bucket, hanger, hook): a
// second tap within 0.5 s bins it, and a served holder flies to its fan,
// a shirt folding on the way. Beyond serving, a holder may hand its
// compulsory item (the cheese) onto the first of its `bins` that lacks it,
// put a fresh item of its own back after each serve (the scarf stand), play
// a clip when tapped and count merchandise sold in the Sports record.
#pragma once

#include <string>
#include <vector>

#include "kitchen/order_manager.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"

namespace fk {

class SportsOrderManager : public OrderManager {
public:
    static constexpr float TapReset = 0.5f;

    bool isShirt = false;
    bool hasAnimation = false;   // `clip` plays on a tap too
    std::string clip;            // played by the holder's Animation when a shirt is served or it is tapped
    eng::Vec3 scale_on_Serve{};  // the size it flies at; (0, 0, 0) for full size
    std::vector<eng::Ref<OrderManager>> bins;  // holders that may take the compulsory item, tried in order
    bool isOtherItems = false;                 // puts `otheritem` back after every emptying
    eng::Ref<eng::Object> otheritem;           // the template of that item
    eng::Vec3 pos{};                           // its local position on the holder
    bool detachParentOnEmpty = false;          // sits in a seat holder that it frees when emptied
    bool isMerchandise = false;                // a serve counts as merchandise sold

    void start() override;
    void update() override;
    int OnMouseDown() override;
    void OnMouseUpp() override;
    void EmptyList() override;
    void OnServingExtraWork() override;
    void FlyOnServe(int id) override;
    bool AddIngredient(_IngredientDetail* ingredient) override;
    // Puts a fresh `otheritem` on the holder; the holder stays marked empty.
    void GenerateObj();

    static void describe(eng::TypeBuilder<SportsOrderManager>& t);

private:
    // Hands a copy of the compulsory item to the first holder of `bins` that
    // takes it; false when none does.
    bool passCompulsoryItem();
};

}  // namespace fk
