// Drink fillers: each watches one serving spot and, whenever it is empty, pours
// a drink into it over its machine item's filling time. A station has one
// filler group per upgrade level of its item; only the group whose
// RequiredUpgrade matches the level stays. The filler's parent carries the
// machine item.
#pragma once

#include <string>
#include <vector>

#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/order_manager.hpp"
#include "kitchen/source_support.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/particles.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"

namespace fk {

class _AutoFillMachine : public eng::Behaviour {
public:
    eng::Ref<eng::Object> Ingredient;  // the drink
    eng::Ref<eng::Object> Canvas;      // the bar group, shown while filling
    eng::Ref<eng::Object> greenbar;    // its Image's fill shows the progress
    eng::Ref<eng::ParticleSystem> colaParticle;
    std::vector<eng::Sprite> emptyImg;  // the empty spot by the drink's upgrade level
    eng::Ref<eng::Object> holder;       // the serving spot
    eng::Ref<_GamePlayTutorial> _tutorial;
    eng::Vec3 Pos;
    eng::Vec3 newscale;
    std::string pref;
    int TutorialCount = 0;
    int RequiredUpgrade = 0;
    bool startmaking = false;  // set once the tutorial reaches this filler's step

    // Run-time.
    float t = 0;
    float totalfillingTime = 0;
    bool machineOn = false;
    eng::Ref<OrderManager> _myHolder;

    void start() override;
    void update() override;
    // The fill, one step a frame.
    eng::Routine StartCooking();
    // The pop of a new drink, which is recorded on the spot at its end.
    eng::Routine bubbleAnim(eng::Ref<eng::Object> drink);
    virtual void CookingFunctionality() {}
    virtual void AfterCookingFunctionality() {}
    // Whether the C key fills at once (development builds only).
    static bool developmentKeys();

    static void describe(eng::TypeBuilder<_AutoFillMachine>& t);

protected:
    // The shared part of start-up: false when this filler is not the one shown.
    bool startFiller(bool setEmptyPicture);
    _IngredientDetail* drink() const { return sources::itemOf(Ingredient.get()); }

    sources::ArrayGuard arrays_;
};

// The almond shake filler: lamps go green while it pours, and it waits for
// the drink's unlock level.
class AlmondShake : public _AutoFillMachine {
public:
    eng::Ref<eng::Object> redLight;
    eng::Ref<eng::Object> GreenLight;
    eng::Ref<eng::Object> emptyGlass;  // shown while filling

    void start() override;
    void update() override;
    void CookingFunctionality() override;
    void AfterCookingFunctionality() override;
    static void describe(eng::TypeBuilder<AlmondShake>& t);
};

// The gourmet tea filler: its animation plays the pour of the drink's level,
// faster at higher levels.
class GourmetTea : public _AutoFillMachine {
public:
    eng::Ref<eng::Animator> clip;
    float speed = 0;
    int upgradecount = 0;

    void start() override;
    void CookingFunctionality() override;
    static void describe(eng::TypeBuilder<GourmetTea>& t);
};

// A kind of object the gourmet scenes carry; it does nothing.
class GourmetPeachedTea : public eng::Behaviour {
public:
    static void describe(eng::TypeBuilder<GourmetPeachedTea>&) {}
};

}  // namespace fk
