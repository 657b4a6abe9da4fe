// A part cooking in a slot of a station (a patty on the grill, a sausage on
// its rack): it cooks for the station's time at its upgrade level, then waits
// to be tapped and burns 15 s later unless the world's burn-proof machine is
// owned. A tap moves the cooked part to the first plate that lacks it, or to a
// free reserve holder; two quick taps throw it in the bin at half its value.
//
// SpecialOfferMachine is the same slot item under a second name.
#pragma once

#include <string>
#include <vector>

#include "kitchen/holder_script.hpp"
#include "kitchen/ingredient_detail.hpp"
#include "kitchen/order_manager.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class _GameManager;
class _GamePlayTutorial;

class _CookingScript : public eng::Behaviour {
public:
    static constexpr float BurnAfter = 15;     // seconds a cooked part waits before it burns
    static constexpr float OverBurnAfter = 1;  // seconds from burnt to over-burnt

    // Designer-set, on the slot item's template.
    eng::Ref<eng::Object> IngredientObj;  // the cooked part put on a plate
    bool hasCompulsoryItem = false;
    eng::Ref<_IngredientDetail> CompulsoryItem;
    eng::Ref<eng::Object> canvas;  // the two bars above the slot
    eng::Ref<eng::Object> greenBar;
    eng::Ref<eng::Image> _redBar;
    eng::Ref<eng::Object> redImage;  // the blinking ready marker
    int burnId = 0;
    std::string pref;
    int tutorialCount = 0;
    std::vector<eng::Sprite> Uncooked;  // per upgrade level of the part
    std::vector<eng::Sprite> CookedSprite;
    std::vector<eng::Sprite> burnSprite;
    eng::Vec3 pos;
    eng::Vec3 reserve_plate_pos;
    eng::Vec3 reserve_plate_scale{1, 1, 1};
    eng::Vec3 objScale;  // zero: unit scale
    eng::Ref<eng::Object> cookingParticles;
    eng::Ref<eng::Object> cookingParticles2;

    // Run-time: handed over by the dispenser.
    std::vector<eng::Ref<OrderManager>> bins;
    std::vector<eng::Ref<HolderScript>> otherbins;

    // Run-time state.
    eng::Ref<_GamePlayTutorial> tutorial;
    eng::Ref<_GameManager> _gameManager;
    bool beginDrag = false;  // a tap is being handled
    bool isReserve = false;
    bool isCooked = false;
    bool isburn = false;
    bool overBurn = false;
    eng::Vec3 oldscale{1, 1, 1};
    float totalCookingTime = 0;
    float totalBurningTime = BurnAfter;
    float t = 0;  // cooking progress, 0 to 1
    float b = 0;  // burn progress, 0 to 1
    float o = 0;  // seconds since the part burnt
    float tapTimer = 0.7f;
    bool singletap = false;
    int tapcount = 0;
    int upgradeCount = 0;
    int isBurnBoosterOn = 0;
    eng::Ref<eng::Image> _greenbar;
    eng::Ref<eng::SpriteRenderer> _mySprite;

    // The tap operation.
    virtual void OnMouseDown();
    // The placement attempt; always 0.
    virtual int OnMouseUpp();

    void gotobin();
    // Finishes a move into a reserve holder.
    void SetOrder();
    eng::Routine cooked();
    eng::Routine bubbleAnim(eng::Ref<eng::Object> obj);
    void Destroy();

    // The burn-proof switch of the current world (0 when never set).
    static int burnProofSwitch();

    void start() override;
    // The per-frame step.
    void update() override;
    void onTap() override { OnMouseDown(); }
    // Whether a part that burns asks for the burn tutorial.
    bool asksBurnLesson() const { return asksBurnLesson_; }
    static void describe(eng::TypeBuilder<_CookingScript>& t);

protected:
    bool tutorialRuns() const;
    const std::string& tutorialKey() const;
    // The sprite of `pictures` at the part's upgrade level (clamped, logged once).
    eng::Sprite pictureAt(const std::vector<eng::Sprite>& pictures, const char* array);
    // Restarts the blink from its first step.
    void restartBlink();
    // Moves the part into the first free, shown holder of `spots`; false with none.
    bool moveToReserve(const std::vector<eng::Ref<HolderScript>>& spots);

    bool sizzles_ = true;         // its start-up plays the sizzling sound
    bool asksBurnLesson_ = true;  // a part that burns asks for the burn tutorial

private:
    void becomeCooked();
    void burnStep();
    void clearTaps();
    bool takesPlate(const OrderManager& plate, KitchenItemId id) const;
    void placeOn(OrderManager& plate);
    void stayPut();

    eng::RoutineHandle blink_{};
};

class SpecialOfferMachine : public _CookingScript {
public:
    static void describe(eng::TypeBuilder<SpecialOfferMachine>&) {}
};

// An index into a table of `entries` (a per-level array, a list of slots),
// clamped into it; a content error is logged once per owner name and array.
size_t clampedIndex(const eng::Object& owner, int index, size_t entries, const char* array);

}  // namespace fk
