// Side desserts: a customer may want a cupcake (in some scenes a flan) beside
// its dishes. They are not cooked in the level: a tray lays out up to 8
// cupcakes (6 flans) from the world's stock when the level starts, and a tap on
// one gives it to the first seated customer that shows a dessert bubble. The
// dessert's coin value joins that customer's bill and the world's level
// controller takes one from that world's stock.
//
// Also here: CupcakeScript, a countdown bar that empties over a kitchen item's
// time and then hides its object.
#pragma once

#include <vector>

#include "kitchen/game_manager.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/source_support.hpp"
#include "platform/core/math.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

// What both trays share.
class DessertTray : public eng::Behaviour {
public:
    eng::Ref<eng::Object> Cupcake;  // the dessert template, with its kitchen item
    eng::Vec3 scale;                // of each laid-out dessert
    std::vector<eng::Ref<eng::Object>> holders;  // the places on the tray, in order
    eng::Ref<_GameManager> _gameManager;
    int cupcakebag = 0;   // the stock read at the start
    int cupcaketray = 0;  // desserts laid out

protected:
    // Reads the stock and lays out at most `most` desserts; false when the
    // tray stays hidden (the dessert is not unlocked yet).
    bool layOut(int most);
    template <class T> static void describeTray(eng::TypeBuilder<T>& t) {
        t.field("Cupcake", &T::Cupcake);
        t.field("scale", &T::scale);
        t.field("holders", &T::holders);
        t.field("_gameManager", &T::_gameManager);
        t.field("cupcakebag", &T::cupcakebag);
        t.field("cupcaketray", &T::cupcaketray);
    }

    sources::ArrayGuard arrays_;
};

class cupcakeManager : public DessertTray {
public:
    static constexpr int MostOnTray = 8;
    eng::Ref<eng::Object> bottom_obj;  // the lid, hidden once the tray is shown

    void start() override;
    static void describe(eng::TypeBuilder<cupcakeManager>& t);
};

class FLanManager : public DessertTray {
public:
    static constexpr int MostOnTray = 6;

    void start() override;
    static void describe(eng::TypeBuilder<FLanManager>& t) { describeTray(t); }
};

// What every laid-out dessert does when tapped.
class SideDessert : public eng::Behaviour {
public:
    eng::Ref<eng::SpriteRenderer> _myRenderer;
    eng::Ref<_GameManager> _gameManager;
    eng::Ref<_GamePlayTutorial> tutorial;

    // The stock step of a served dessert: through the level controller, so
    // each world spends its own stock.
    virtual void SetCupcakeData();
    // The tap operation: serves the first seated customer that wants a dessert.
    void OnMouseDown();
    // Removes the dessert once it has reached its customer.
    void SetOrder();
    bool served() const { return served_; }

    void start() override;
    void onTap() override { OnMouseDown(); }

protected:
    template <class T> static void describeDessert(eng::TypeBuilder<T>& t) {
        t.field("_myRenderer", &T::_myRenderer);
        t.field("_gameManager", &T::_gameManager);
        t.field("tutorial", &T::tutorial);
        t.method("SetOrder", &T::SetOrder);
    }

private:
    bool served_ = false;
};

// The Burger Diner's cupcake.
class _CupcakeScript : public SideDessert {
public:
    static void describe(eng::TypeBuilder<_CupcakeScript>& t) { describeDessert(t); }
};

// The Sweet Bakery's cupcake.
class Cupcakes : public _CupcakeScript {
public:
    static void describe(eng::TypeBuilder<Cupcakes>&) {}
};

// The dessert of the scenes that carry neither of the above.
class _CupcakeServingManager : public SideDessert {
public:
    static void describe(eng::TypeBuilder<_CupcakeServingManager>& t) { describeDessert(t); }
};

class CupcakeScript : public eng::Behaviour {
public:
    eng::Ref<_IngredientDetail> ingredientPrefab;
    eng::Ref<eng::Image> bar;
    float t = 0;
    float totalTime = 0;
    eng::Ref<_GamePlayTutorial> tutorial;

    void start() override;
    void update() override;
    static void describe(eng::TypeBuilder<CupcakeScript>& t);
};

}  // namespace fk
