// The base of every serving holder (plate, tray, bun, cup): the stations put
// items on it, a tap offers them to the seated customers in the order they sat
// down, and the first with a matching unserved dish is served; the holder lifts,
// flies to that customer and comes home empty. Thrown into the bin instead, its
// items cost half their coin value. Each world's holder records its home, sees
// double taps and flies to the customer.
//
// Also here: _SingleColliderHolders, one tap area for several holders, and
// SeatManager, which moves an object between free holders.
#pragma once

#include <string>
#include <vector>

#include "kitchen/ingredient_detail.hpp"
#include "platform/core/math.hpp"
#include "platform/core/types.hpp"

namespace fk {

class _GameManager;
class _GamePlayTutorial;
class _TimerTaskController;

class OrderManager : public eng::Behaviour {
public:
    std::vector<eng::Ref<_IngredientDetail>> Ingredients;  // on the holder, in the order they came
    eng::Ref<_IngredientDetail> CompulsryItem;
    bool isEmpty = true;
    bool hasCompulsaryItem = false;
    bool isPlates = false;  // the holder's own picture rises and falls with its items
    bool CantGoInBin = false;
    std::vector<std::string> TaskId;
    bool hasTimeServingTask = false;
    eng::Ref<_TimerTaskController> TimerManager;  // counted per serve when hasTimeServingTask
    eng::Ref<_GamePlayTutorial> tutorial;
    eng::Ref<_GameManager> _gameManager;
    float tapTimer = 0.7f;
    bool singletap = false;
    int tapcount = 0;
    bool serving = false;  // a serve is under way until the holder is emptied
    bool endDrag = false;
    eng::Vec3 oldscale{1, 1, 1};
    bool beginDrag = false;
    eng::Vec3 initialpos;

    // The tap operation: run when the holder's tap area is touched. Always 0.
    virtual int OnMouseDown();
    virtual void OnMouseUpp();
    virtual void GotoBin();
    virtual void Fly();
    virtual void SetOrder();
    virtual void EmptyList();
    virtual void OnServingExtraWork() {}
    // The world's holder flies to customer number id of Activecustomers.
    virtual void FlyOnServe(int id) {}
    virtual void OnEmptyExtraWork() {}
    // Puts an item (already made a child of the holder) on it; false, with the
    // item left as it was, while the holder is on its way to a customer or the bin.
    virtual bool AddIngredient(_IngredientDetail* ingredient);

    bool SearchIngredient(KitchenItemId id) const;
    // Whether a station may put an item on the holder now: not while it is on
    // its way to a customer or the bin, nor while it is lifted by a tap.
    bool acceptsItems() const { return !serving && !binning && !beginDrag; }
    bool isBinning() const { return binning; }

    void onTap() override { OnMouseDown(); }
    static void describe(eng::TypeBuilder<OrderManager>& t);

private:
    // Set from a bin until the holder is emptied: no tap, no second charge.
    bool binning = false;
};

class _SingleColliderHolders : public eng::Behaviour {
public:
    bool _isOrderManager = false;
    bool begin = false;                           // while set the tap area does nothing
    std::vector<eng::Ref<eng::Object>> _Holders;  // tried in this order
    eng::Ref<_GameManager> _gameManager;

    void onTap() override;
    static void describe(eng::TypeBuilder<_SingleColliderHolders>& t);
};

class SeatManager : public eng::Behaviour {
public:
    // The physics layer of the holders it may move to (the "bin" layer).
    static constexpr int BinLayer = 8;

    std::vector<std::string> bin;  // tags of the holders it may move to
    eng::Ref<eng::Behaviour> hit;  // the last ray hit

    void onTap() override;
    void onRelease(const eng::PointerEvent& event) override;
    static void describe(eng::TypeBuilder<SeatManager>& t);
};

}  // namespace fk
