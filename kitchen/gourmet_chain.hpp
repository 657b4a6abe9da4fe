// The Gourmet Bistro's preparation chain: its dispenser puts a raw part into a
// Gourmet cooking slot; a tap sends the cooked part into a container, onto a
// free cutting board or into a food warmer. A cutting board takes a number of
// taps before its part goes to a plate; a boiler boils and then fills its
// container; a container serves one portion per tap.
#pragma once

#include <string>
#include <vector>

#include "kitchen/cooking_script.hpp"
#include "kitchen/tap_ingredients_raw.hpp"
#include "kitchen/topping.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

// A container (noodles, sauce): a topping with a stock of portions that its
// boiler or Gourmet slot fills all at once.
class _Container : public _Topping {
public:
    int Capacity = 0;
    int CurrentStorage = 0;
    eng::Ref<eng::SpriteRenderer> Noodles;
    std::vector<eng::Sprite> stages;  // stages[k - 1] shows k portions
    eng::Ref<_IngredientDetail> RefIng;

    // Fills the container; false (and nothing changes) when it is already full.
    bool Add();
    int OnMouseUpp() override;
    int OnMouseUpp_NEW() override;
    void OnMouseDown() override;

    void start() override;
    static void describe(eng::TypeBuilder<_Container>& t);

private:
    int usePortion(int placed);
    void showStock();
};

// The Gourmet dispenser.
class GourmetSeasame : public _TapIngredientsRaw {
public:
    bool disableImage = false;
    eng::Ref<_Container> Container;
    bool ForContaner = false;
    std::vector<eng::Ref<HolderScript>> Foodwarmer;

    // Its tap area stays as the scene sets it: a dispenser that hides after
    // each fill starts hidden until its generator shows it.
    GourmetSeasame() { opensTapArea_ = false; }
    void OnMouseDown() override;
    static void describe(eng::TypeBuilder<GourmetSeasame>& t);

protected:
    int slotsInUse() const override;
};

// A Gourmet cooking slot item: cooks and burns like any slot, but its cooked
// part goes into a container, onto a cutting board or into a food warmer.
// Its inherited reserve holders (`otherbins`) are the cutting board spots and
// its `IngredientObj` is the cutting board item.
class GourmetCookingScript : public _CookingScript {
public:
    bool ForContaier = false;
    eng::Ref<_Container> Container;
    std::vector<eng::Ref<HolderScript>> FoodWArmer;
    int tapcount2 = 0;

    GourmetCookingScript();
    void OnMouseDown() override { _CookingScript::OnMouseDown(); }
    int OnMouseUpp() override;
    void Cooked() { restartBlink(); }
    static void describe(eng::TypeBuilder<GourmetCookingScript>& t);

private:
    bool toCuttingBoard();
    void advanceTutorial();
};

// A cutting board item: it takes TapCount taps, then a further tap puts the
// cut part on the first plate that may take it.
class _CuttingBoard : public eng::Behaviour {
public:
    int TapCount = 0;
    eng::Ref<_IngredientDetail> RefIng;
    eng::Ref<eng::Text> counter;
    eng::Ref<eng::Object> Counter;
    bool hasSprites = false;
    std::vector<eng::Sprite> stages;
    eng::Ref<_IngredientDetail> IngredientObj;
    std::vector<eng::Ref<OrderManager>> Holders;
    eng::Vec3 pos;
    eng::Vec3 objScale;  // zero: unit scale
    bool hasCompulsoryItem = false;
    eng::Ref<_IngredientDetail> CompulsoryItem;
    std::string pref;
    int TutorialCount = 0;

    // Run-time.
    eng::Ref<_GamePlayTutorial> tutorial;
    int _tapcount = 0;
    bool cantap = true;
    int s = 0;

    void start() override;
    void onTap() override { OnMouseDown(); }
    void OnMouseDown();
    static void describe(eng::TypeBuilder<_CuttingBoard>& t);

private:
    bool takes(const OrderManager& plate) const;
    void showCounter();
};

// A boiler: a tap boils for its item's time, then it fills its container and
// goes. A boil that ends while the container is full waits for room.
class _Boiler : public eng::Behaviour {
public:
    eng::Ref<_Container> Container;
    eng::Ref<_GameManager> _gameManager;
    eng::Ref<_GamePlayTutorial> tutorial;
    std::string Pref;
    int tutorialCount = 0;
    eng::Ref<eng::Object> timer;
    eng::Ref<eng::Object> greenBar;

    // Run-time.
    bool _isCooking = false;
    float totalCookingTime = 0;
    float t = 0;

    virtual void StartCookingFunctionality() {}
    eng::Routine StartBoiling();

    void start() override;
    void onTap() override { OnMouseDown(); }
    void OnMouseDown();
    static void describe(eng::TypeBuilder<_Boiler>& t);
};

}  // namespace fk
