// A plate dispenser (bun basket, tray of buns): a tap puts one set of parts on
// the first plate of its station that lacks them and pops that plate. It also
// shows the plates its plate item's upgrade level lets the station use.
#pragma once

#include <string>
#include <vector>

#include "kitchen/game_manager.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/source_support.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/draw/sprite_renderer.hpp"

namespace fk {

class _TapIngredient : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::Object>> holders;     // tried in this order; the first carries the plate item
    std::vector<eng::Ref<eng::Object>> locks;       // lock pictures over the plates
    std::vector<eng::Ref<eng::Object>> Ingredient;  // placed together; the first is the station's part
    std::vector<int> sortingOrder;                  // by plate index
    std::vector<eng::Vec3> position;                // by template index
    eng::Vec3 scale{0, 0, 0};                       // zero: (1, 1, 1) and the fixed pop
    std::vector<eng::Sprite> UpgradeImages;
    std::string pref;
    int TutorialID = 0;
    int TutorialCount = 0;
    bool canSendTutorialCall = false;
    bool HolderhasLockImages = false;
    bool dont_set_image = false;
    bool set_order = false;
    eng::Ref<_GameManager> _gameManager;
    eng::Ref<_GamePlayTutorial> tutorial;

    // Run-time.
    bool tutorialchecked = false;
    bool tap = false;
    int Holder_DishesUnlocked = 0;
    eng::Ref<eng::SpriteRenderer> _myRenderer;

    void start() override;
    void onTap() override { OnMouseDown(); }
    void OnMouseDown();
    // The pop of a plate that got a part; advances the tutorial once.
    eng::Routine bubbleAnim(eng::Ref<eng::Object> plate);

    static void describe(eng::TypeBuilder<_TapIngredient>& t);

private:
    sources::ArrayGuard arrays_;
};

}  // namespace fk
