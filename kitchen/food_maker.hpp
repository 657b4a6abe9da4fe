// Tray ovens. _FoodMaker bakes what the tray in its spot brings, then lets it
// burn if the tray stays (a burnt tray holds both the baked and the burnt
// goods); an empty spot resets it. FoodMaker is the simpler oven that a tray is
// moved into: it bakes the tray it holds and starts over for the next one.
#pragma once

#include <vector>

#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/order_manager.hpp"
#include "kitchen/source_support.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class _FoodMaker : public eng::Behaviour {
public:
    eng::Ref<eng::Object> prefabObj;      // the baked goods
    eng::Ref<eng::Object> burnprefabObj;  // the burnt goods
    eng::Ref<_GamePlayTutorial> tutorial;
    eng::Ref<eng::Object> Light;  // pulses while baking
    eng::Ref<eng::Object> door;
    std::vector<eng::Sprite> dooropen;   // by the oven item's upgrade level
    std::vector<eng::Sprite> doorclose;
    std::vector<eng::Sprite> burnSprite;  // not used
    bool startcooking = false;            // not used
    float totalCookingTime = 15;
    float totalBurningTime = 10;
    eng::Vec3 pos;  // not used
    eng::Vec3 objPos;
    eng::Ref<eng::Image> _greenbar;
    eng::Ref<eng::Image> redbar;
    eng::Ref<eng::Object> Timer;  // the bar group
    int RequiredUpgrade = 0;

    // Run-time.
    bool reset = false;
    bool isburn = false;
    bool isCooked = false;
    float t = 0;
    float b = 0;
    int upgradeCount = 0;
    bool setpos = false;

    void start() override;
    void update() override;
    // The lamp: pulses until the goods are baked, then the door opens.
    eng::Routine cooking();

    static void describe(eng::TypeBuilder<_FoodMaker>& t);

private:
    // The tray spot (the first child) and the holder of the goods (its first child).
    eng::Object* spot() const { return object().child(0); }
    void finish(eng::Object& goods);
    eng::Sprite doorPicture(const std::vector<eng::Sprite>& pictures, const char* name);

    eng::RoutineHandle lamp_{};
    // The item group of the tray being baked: a tray emptied and filled again
    // between two frames brings a group of its own, and bakes from the start.
    eng::Ref<eng::Object> baking_;

    sources::ArrayGuard arrays_;
};

class FoodMaker : public eng::Behaviour {
public:
    eng::Ref<eng::Object> prefabObj;
    std::vector<eng::Sprite> burnSprite;  // not used
    bool startcooking = false;            // not used
    eng::Vec3 pos;                        // of the goods on the tray

    void update() override;
    bool cooked() const { return isCooked; }
    bool burnt() const { return isburn; }
    float bakeProgress() const { return t; }

    static void describe(eng::TypeBuilder<FoodMaker>& t);

private:
    // The tray standing in the oven (nullptr while none does).
    OrderManager* tray() const;

    bool isburn = false;
    bool isCooked = false;
    float t = 0;
    float b = 0;
    float totalCookingTime = 15;
    float totalBurningTime = 10;
    bool dirty_ = false;  // progress made for a tray that may leave
};

}  // namespace fk
