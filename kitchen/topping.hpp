// A topping (cheese, lettuce, ice cubes...): a tap adds its part to the first
// plate that accepts it, where a plate may have to hold a required part first
// and must not hold an excluded one. Each topping sits under its own bowl
// object, which it shows from the part's unlock level.
#pragma once

#include <string>
#include <vector>

#include "kitchen/game_manager.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/source_support.hpp"
#include "platform/core/math.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"

namespace fk {

class _Topping : public eng::Behaviour {
public:
    bool ontap = false;
    bool endtap = false;
    std::vector<eng::Ref<OrderManager>> bin;  // tried in this order
    eng::Ref<eng::Object> prefabObj;
    eng::Vec3 pos;
    eng::Vec3 scaleObj{0, 0, 0};  // zero: (1, 1, 1)
    std::string Pref;
    int tutorialId = 0;
    int TutorialCount = 0;
    eng::Ref<_GamePlayTutorial> tutorial;
    bool CanSendTutorialCall = false;
    bool hasCompulsaryItem = false;
    eng::Ref<_IngredientDetail> compulsaryItem;
    bool hasEnemyItem = false;
    eng::Ref<_IngredientDetail> EnemyItem;
    bool MORE_THAN_ONE_ENEMY = false;
    std::vector<eng::Ref<_IngredientDetail>> EnemyItems;
    bool dontChangeParent = false;
    std::vector<eng::Sprite> UpgradeImages;

    // Run-time.
    eng::Vec3 initialpos;
    eng::Ref<_GameManager> _gameManager;
    int upgradeCount = 0;

    void start() override;
    void onTap() override { OnMouseDown(); }
    virtual void OnMouseDown();
    // Placement with at most one excluded part; 1 when a part was placed.
    virtual int OnMouseUpp();
    // Placement with a list of excluded parts; 1 when a part was placed.
    virtual int OnMouseUpp_NEW();

    static void describe(eng::TypeBuilder<_Topping>& t);

protected:
    // The first plate in `bin` that may take the part now; `excluded` says
    // whether a plate holds a part it must not.
    OrderManager* firstPlate(bool (*excluded)(const _Topping&, const OrderManager&)) const;
    bool placementAllowed() const;
    // Advances the tutorial when it waits for this topping, puts the topping
    // back and ends the tap.
    int finishTap(bool placed);

    sources::ArrayGuard arrays_;
};

// A topping of the fruit stations: its start-up only finds the level
// controller and the tutorial and remembers where the topping stands; it shows
// no bowl and sets no picture.
class FruitToppings : public _Topping {
public:
    void start() override;
    static void describe(eng::TypeBuilder<FruitToppings>&) {}
};

}  // namespace fk
