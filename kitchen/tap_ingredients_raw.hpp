// A raw dispenser (the patty box, the sausage box): a tap puts one raw part
// into the first free cooking slot of its station. The station's upgrade level
// decides how many of its slots are in use; the rest stay locked.
#pragma once

#include <string>
#include <vector>

#include "kitchen/holder_script.hpp"
#include "kitchen/order_manager.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"

namespace fk {

class _GameManager;
class _GamePlayTutorial;

class _TapIngredientsRaw : public eng::Behaviour {
public:
    std::vector<eng::Ref<OrderManager>> bins_For_prefabObj;    // handed to every slot item, tried in order
    std::vector<eng::Ref<HolderScript>> otherbins_For_prefab;  // reserve holders; may be empty
    std::vector<eng::Ref<eng::Object>> holders;                // the slots, filled in this order
    std::vector<eng::Ref<eng::Object>> locks;
    eng::Ref<eng::Object> HolderParent;
    eng::Ref<eng::Object> RefrenceObj;  // its item's UnlockAt unlocks the dispenser
    bool haslockImg = false;
    std::vector<eng::Ref<eng::Object>> locksUpdated;  // instead of locks once the burn-proof machine is owned
    eng::Ref<eng::Object> Ingredient;                 // the raw slot item
    eng::Vec3 scale;                                  // zero: unit scale
    eng::Vec3 position;
    std::string pref;
    int tutorialCount = 0;
    bool canTAp = false;

    // Run-time.
    eng::Ref<_GamePlayTutorial> tutorial;
    eng::Ref<_GameManager> _gameManager;
    bool tutorialchecked = false;
    int n = 0;  // slots in use
    bool tap = false;

    // The start-up step.
    void start() override;
    // The tap operation.
    virtual void OnMouseDown();
    eng::Routine bubbleAnim(eng::Ref<eng::Object> obj);
    void TutorialOff() {}

    void onTap() override { OnMouseDown(); }
    static void describe(eng::TypeBuilder<_TapIngredientsRaw>& t);

protected:
    // How many slots the station uses (its first slot's Dishes at its level).
    virtual int slotsInUse() const;
    // Whether the running tutorial lets this dispenser be tapped now.
    bool tutorialAllows() const;
    // The first free slot among those in use, or null.
    eng::Object* freeSlot() const;
    // Puts a new slot item into `slot`.
    eng::Object* fill(eng::Object& slot);

    bool opensTapArea_ = true;  // its start-up enables its own tap area
};

}  // namespace fk
