/*
 * Runs two kinds of oven as per-frame state machines: a tray bakes while t climbs from 0 to 1,
 * gets its goods once, then burns while b climbs from 0 to 1. In _FoodMaker, update drives that
 * path and hands new goods to finish, while the lamp routine runs beside it and learns from
 * isCooked when to stop. FoodMaker keeps the same progress values and flags but draws no bars and
 * adds no burnt goods. Both test for a departed tray before they test for a pause, so a tray
 * removed during a pause still clears the progress.
 */
#include "kitchen/food_maker.hpp"

#include <algorithm>

#include "kitchen/holder_script.hpp"
#include "kitchen/progress_counts.hpp"
#include "kitchen/tap_area.hpp"
#include "kitchen/worlds/bakery_order_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world2d.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/tween/tween.hpp"
#include "state/progress_ui.hpp"

namespace fk {

namespace {

// A bar drawn in the kitchen by a sprite shows, hides and fills with its image.
void enableBar(const eng::Ref<eng::Image>& bar, bool on) {
    if (!bar) return;
    bar->setEnabled(on);
    if (auto* sprite = bar->object().get<eng::SpriteRenderer>()) sprite->setEnabled(on);
}

// advance can end past 1 on a long frame, so the fill is clamped for drawing while the caller
// keeps the raw value.
void setBar(const eng::Ref<eng::Image>& bar, float fill) {
    if (bar) sources::showBar(&bar->object(), std::clamp(fill, 0.f, 1.f));
}

// Progress over `total` seconds; no time at all finishes at once.
float advance(float progress, float total) {
    if (total <= 0) return 1;
    // With 15 seconds in total, a frame of 0.03 seconds adds 0.002, so a bake takes about 500 such
    // frames.
    return progress + eng::engine().time.deltaTime / total;
}

}  // namespace

// ---- _FoodMaker ----

void _FoodMaker::start() {
    if (_IngredientDetail* goods = sources::itemOf(prefabObj.get())) upgradeCount = goods->upgradeLevel();
    _IngredientDetail* own = get<_IngredientDetail>();
    if (!own) {
        eng::logError(object().path(), ": content error: the oven carries no kitchen item");
        return;
    }
    // With RequiredUpgrade 2, an oven item at level 1 turns the oven off here and one at level 2
    // keeps it on.
    object().setActive(own->upgradeLevel() >= RequiredUpgrade);
}

eng::Sprite _FoodMaker::doorPicture(const std::vector<eng::Sprite>& pictures, const char* name) {
    _IngredientDetail* own = get<_IngredientDetail>();
    // An oven without an item asks for level 0, and a negative index gives an empty sprite.
    int i = arrays_.index(*this, own ? own->upgradeLevel() : 0, pictures.size(), name);
    return i >= 0 ? pictures[static_cast<size_t>(i)] : eng::Sprite{};
}

void _FoodMaker::update() {
    eng::Object* traySpot = spot();
    OrderManager* tray = traySpot ? traySpot->get<OrderManager>() : nullptr;
    if (!tray) return;
    // setpos guards the comparison: baking_ describes the current load only once a bake has begun.
    const bool newTray = setpos && !tray->isEmpty && traySpot->child(0) != baking_.get();
    if (tray->isEmpty || newTray) {
        // reset limits this block to one run per departure; starting a bake sets it back to false.
        // For a new tray, clearing setpos here lets the code below start the next bake in the same
        // frame.
        if (!reset) {
            isCooked = isburn = false;
            reset = true;
            progress_ui::show(Light, false);
            progress_ui::show(Timer, false);
            t = 0;
            enableBar(_greenbar, false);
            enableBar(redbar, false);
            setpos = false;
        }
        if (tray->isEmpty) return;
    }
    if (!setpos) {
        // One lamp at a time: a tray taken out before it baked leaves its lamp behind.
        stopRoutine(lamp_);
        lamp_ = startRoutine(cooking());
        setpos = true;
        baking_ = traySpot->child(0);
        isburn = isCooked = reset = false;
        progress_ui::show(Timer, true);
        enableBar(_greenbar, true);
        enableBar(redbar, false);
        b = t = 0;
    }
    // A tray set down during a pause has already had its lamp started and its bar shown above, but
    // t stays at 0 until play resumes.
    if (gamePaused() || isburn) return;
    // The frame that brings t to 1 still returns from here, so the goods appear on the next
    // update.
    if (t < 1) {
        t = advance(t, totalCookingTime);
        setBar(_greenbar, t);
        switchTapArea(traySpot, false);  // no taking the tray out while it bakes
        return;
    }
    eng::Object* goodsHolder = traySpot->child(0);
    if (!isCooked) {
        _GamePlayTutorial* tut = _GamePlayTutorial::orCurrent(tutorial);
        if (sources::tutorialRuns(tut)) tut->UpdateCount();
        // Set whether or not there is a prefab to copy, so this block runs once per bake; the lamp
        // routine reads the same flag to end its pulsing.
        isCooked = true;
        if (auto* bakeryTray = traySpot->get<BakeryOrderManager>()) bakeryTray->cooked();
        if (prefabObj && goodsHolder) {
            eng::Object* goods = eng::instantiate(*prefabObj, goodsHolder);
            goods->setLocalScale({1, 1, 1});
            finish(*goods);
        }
        return;
    }
    if (b < 1) {
        if (sources::tutorialRuns(_GamePlayTutorial::orCurrent(tutorial))) return;  // no burning during a tutorial
        enableBar(_greenbar, false);
        enableBar(redbar, true);
        // Unlike baking, burning completes in the same frame in which b reaches 1. After that
        // isburn stops update early until the tray is emptied or replaced.
        b = advance(b, totalBurningTime);
        setBar(redbar, b);
        if (b < 1) return;
        isburn = true;
        progress_ui::show(Timer, false);
        if (burnprefabObj && goodsHolder) {
            eng::Object* burnt = eng::instantiate(*burnprefabObj, goodsHolder);
            burnt->setLocalScale({1.1f, 1.1f, 1.1f});
            finish(*burnt);
        }
    }
}

// Shared last step for baked and burnt goods. The goods must already be a child of the holder,
// because the holder is found through their parent, and the tray spot must exist. Tapping is
// allowed again last, when the goods have been placed on the tray.
void _FoodMaker::finish(eng::Object& goods) {
    goods.setLocalPosition(objPos);
    eng::Object* goodsHolder = goods.parent();
    if (auto* picture = goodsHolder ? goodsHolder->get<eng::SpriteRenderer>() : nullptr) picture->setEnabled(false);
    if (auto* picture = goods.get<eng::SpriteRenderer>())
        picture->maskInteraction = eng::SpriteMaskInteraction::VisibleInsideMask;
    if (OrderManager* tray = spot()->get<OrderManager>()) sources::place(*tray, goods);
    switchTapArea(spot(), true);
}

// One pulse takes 1.8 seconds: brighten, wait 0.8, dim to 0.2, wait 1. isCooked is tested after
// each wait, so the lamp can run on for up to a second after the goods are done before it goes out
// and the door opens.
eng::Routine _FoodMaker::cooking() {
    progress_ui::show(Light, true);
    auto setDoor = [this](const std::vector<eng::Sprite>& pictures, const char* name) {
        if (auto* picture = door ? door->get<eng::SpriteHolder>() : nullptr)
            picture->setSprite(doorPicture(pictures, name));
    };
    setDoor(doorclose, "doorclose");
    while (true) {
        if (isCooked) break;
        if (Light) eng::tween(Light.get()).fadeTo(1, 1).unscaled();
        co_await eng::seconds(0.8);
        if (Light) eng::tween(Light.get()).fadeTo(0.2f, 0.8f).unscaled();
        if (isCooked) break;
        co_await eng::seconds(1);
    }
    progress_ui::show(Light, false);
    setDoor(dooropen, "dooropen");
}

void _FoodMaker::describe(eng::TypeBuilder<_FoodMaker>& t) {
    t.field("prefabObj", &_FoodMaker::prefabObj);
    t.field("burnprefabObj", &_FoodMaker::burnprefabObj);
    t.field("tutorial", &_FoodMaker::tutorial);
    t.field("Light", &_FoodMaker::Light);
    t.field("door", &_FoodMaker::door);
    t.field("dooropen", &_FoodMaker::dooropen);
    t.field("doorclose", &_FoodMaker::doorclose);
    t.field("burnSprite", &_FoodMaker::burnSprite);
    t.field("startcooking", &_FoodMaker::startcooking);
    t.field("totalCookingTime", &_FoodMaker::totalCookingTime);
    t.field("totalBurningTime", &_FoodMaker::totalBurningTime);
    t.field("pos", &_FoodMaker::pos);
    t.field("objPos", &_FoodMaker::objPos);
    t.field("_greenbar", &_FoodMaker::_greenbar);
    t.field("redbar", &_FoodMaker::redbar);
    t.field("Timer", &_FoodMaker::Timer);
    t.field("RequiredUpgrade", &_FoodMaker::RequiredUpgrade);
}

// ---- FoodMaker ----

OrderManager* FoodMaker::tray() const {
    // A tray already marked for destruction is skipped, so one on its way out does not count as
    // standing in the oven.
    for (size_t i = 0; i < object().childCount(); ++i)
        if (auto* om = object().child(i)->get<OrderManager>(); om && !object().child(i)->destroyPending()) return om;
    return nullptr;
}

void FoodMaker::update() {
    HolderScript* holder = get<HolderScript>();
    OrderManager* in = tray();
    if (!holder || !holder->isFull || !in) {
        // The tray left: the next one bakes from the start.
        if (dirty_) {
            isburn = isCooked = false;
            t = b = 0;
            dirty_ = false;
        }
        return;
    }
    if (gamePaused() || isburn) return;
    // From here on progress may exist, so the tray's departure has something to clear; the flag
    // makes that clearing happen once instead of on each empty frame.
    dirty_ = true;
    eng::Object& trayObject = in->object();
    if (t < 1) {
        t = advance(t, totalCookingTime);
        switchTapArea(&trayObject, false);
        return;
    }
    if (!isCooked) {
        isCooked = true;
        if (prefabObj) {
            eng::Object* goods = eng::instantiate(*prefabObj, &trayObject);
            goods->setLocalPosition(pos);
            if (auto* picture = trayObject.get<eng::SpriteRenderer>()) picture->setEnabled(false);
            sources::place(*in, *goods);
        }
        if (auto* seat = trayObject.get<SeatManager>()) {
            // The entry is blanked rather than erased, which keeps the other entries at their
            // positions. Without an "Oven" entry the bin stays as it is.
            auto oven = std::find(seat->bin.begin(), seat->bin.end(), "Oven");
            if (oven != seat->bin.end()) oven->clear();  // it has been in the oven
        }
        switchTapArea(&trayObject, true);
        return;
    }
    // Burning only sets the flag here: the goods on the tray are left alone, and burnt() reports
    // the state.
    b = advance(b, totalBurningTime);
    if (b >= 1) {
        isburn = true;
        switchTapArea(&trayObject, true);
    }
}

// The baking and burning times are not registered and no method changes them, so this oven keeps
// the 15 and 10 seconds set in the class.
void FoodMaker::describe(eng::TypeBuilder<FoodMaker>& t) {
    t.field("prefabObj", &FoodMaker::prefabObj);
    t.field("burnSprite", &FoodMaker::burnSprite);
    t.field("startcooking", &FoodMaker::startcooking);
    t.field("pos", &FoodMaker::pos);
}

}  // namespace fk
