/*
 * Runs a dispenser that fills plates directly from a tap. start checks the unlock level, picks the
 * station's picture, and works out from the plate item's upgrade how many plates are open, a
 * number that every later tap uses as its search limit. A tap takes the first open plate that
 * accepts items and lacks the station's part, then copies all templates onto it. Each accepted
 * part starts a pop of the plate, and the end of a pop is also what moves the tutorial on.
 */
#include "kitchen/tap_ingredient.hpp"

#include "kitchen/progress_counts.hpp"
#include "kitchen/tap_area.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/tween.hpp"
#include "state/my_constants.hpp"
#include "state/sound_controller.hpp"

namespace fk {

void _TapIngredient::start() {
    _myRenderer = get<eng::SpriteRenderer>();
    // The first template stands for the whole set: its item decides the unlock level, the picture
    // and, on a tap, which plates already have the part.
    _IngredientDetail* part = Ingredient.empty() ? nullptr : sources::itemOf(Ingredient[0].get());
    if (!part) {
        eng::logError(object().path(), ": content error: the first part template has no kitchen item; the dispenser "
                                       "stays idle");
        return;
    }
    // A station that is still locked disappears as a whole, before any plate is opened or the
    // tutorial is asked.
    if (MyConstants::currentWorldLEevelCount < part->UnlockAt) {
        object().setActive(false);
        return;
    }
    int level = part->upgradeLevel();
    _GamePlayTutorial* tut = _GamePlayTutorial::orCurrent(tutorial);
    // The tutorial is asked only in the very level that unlocks this part, so later levels don't
    // bring it up again.
    if (part->UnlockAt == MyConstants::CurrentLevel && canSendTutorialCall && tut) tut->CheckPref(pref, TutorialID);
    if (!dont_set_image && _myRenderer) {
        int i = arrays_.index(*this, level, UpgradeImages.size(), "UpgradeImages");
        if (i >= 0) _myRenderer->setSprite(UpgradeImages[static_cast<size_t>(i)]);
    }

    _IngredientDetail* plates = holders.empty() ? nullptr : sources::itemOf(holders[0].get());
    if (!plates) {
        eng::logError(object().path(), ": content error: the first plate carries no plate item; no plate is used");
        Holder_DishesUnlocked = 0;
    } else {
        // Dishes gives the number of usable plates per upgrade level. If it reads 2 at the current
        // level and the station has 3 plates, plates 0 and 1 are opened.
        int d = arrays_.index(*this, plates->upgradeLevel(), plates->Dishes.size(), "Dishes of the plate item");
        int count = d >= 0 ? plates->Dishes[static_cast<size_t>(d)] : 0;
        Holder_DishesUnlocked = arrays_.count(*this, count, holders.size(), "holders");
    }
    // Plates past the count are not touched and keep the state the scene gave them. Lock pictures
    // are optional, and there may be fewer of them than plates.
    for (int k = 0; k < Holder_DishesUnlocked; ++k) {
        if (eng::Object* plate = holders[static_cast<size_t>(k)].get()) plate->setActive(true);
        if (HolderhasLockImages && static_cast<size_t>(k) < locks.size())
            if (eng::Object* lock = locks[static_cast<size_t>(k)].get()) lock->setActive(false);
    }
    // Reached only when the station has its part and is unlocked; the early returns above leave
    // the tap area as the scene set it.
    switchTapArea(&object(), true);
}

void _TapIngredient::OnMouseDown() {
    _GameManager* gm = _gameManager.get();
    // tap blocks a second run while one is in progress, so each way out after it is set has to
    // clear it.
    if (tap || gamePaused() || (gm && gm->EndGame)) return;
    _GamePlayTutorial* tut = _GamePlayTutorial::orCurrent(tutorial);
    // During a tutorial the station works only at its own step, given by pref and TutorialCount;
    // with no tutorial running it is free.
    if (!sources::tutorialAllows(tut, pref, TutorialCount)) return;
    _IngredientDetail* part = Ingredient.empty() ? nullptr : sources::itemOf(Ingredient[0].get());
    if (!part) return;

    tap = true;
    OrderManager* plate = nullptr;
    int plateIndex = 0;
    for (int k = 0; k < Holder_DishesUnlocked && static_cast<size_t>(k) < holders.size(); ++k) {
        OrderManager* om = holders[static_cast<size_t>(k)] ? holders[static_cast<size_t>(k)]->get<OrderManager>() : nullptr;
        // Only the first part's id is checked. If plate 0 already holds it and plate 1 doesn't,
        // the set goes to plate 1 and plateIndex is 1.
        if (om && om->acceptsItems() && !om->SearchIngredient(part->Id())) {
            plate = om;
            plateIndex = k;
            break;
        }
    }
    if (!plate) {
        tap = false;  // a full station must take the next tap
        return;
    }
    eng::Vec3 size = scale == eng::Vec3{0, 0, 0} ? eng::Vec3{1, 1, 1} : scale;
    for (size_t i = 0; i < Ingredient.size(); ++i) {
        if (!Ingredient[i]) continue;
        // The copy is made as a child of the plate, so the position and scale set below are
        // relative to that plate.
        eng::Object* made = eng::instantiate(*Ingredient[i], &plate->object());
        if (SoundController* s = SoundController::_SoundController.get()) s->PlayTapSound();
        // With fewer positions than templates the last position is reused, and with none the part
        // sits at the plate's origin.
        int p = arrays_.index(*this, static_cast<int>(i), position.size(), "position");
        made->setLocalPosition(p >= 0 ? position[static_cast<size_t>(p)] : eng::Vec3{});
        made->setLocalScale(size);
        if (set_order)
            if (auto* r = made->get<eng::Renderer>()) {
                // Chosen by plate, not by template, so all parts of one set get the same drawing
                // order on a given plate.
                int o = arrays_.index(*this, plateIndex, sortingOrder.size(), "sortingOrder");
                if (o >= 0) r->sortingOrder = sortingOrder[static_cast<size_t>(o)];
            }
        // A refused part is removed at once and gets no pop, while the remaining templates are
        // still tried.
        if (!plate->AddIngredient(sources::itemOf(made))) {
            eng::destroy(made);
            continue;
        }
        startRoutine(bubbleAnim(&plate->object()));
    }
    plate->isEmpty = false;
    tap = false;
}

// Works across several frames, so it holds the plate by reference and tests it again after the
// wait, as the plate may be gone by then.
eng::Routine _TapIngredient::bubbleAnim(eng::Ref<eng::Object> plate) {
    if (!plate) co_return;
    // A zero scale means plates of size 1, which grow to 1.1 and return to exactly 1. Otherwise
    // the plate's own size is remembered: 0.8 grows to 0.9 and goes back to 0.8.
    if (scale == eng::Vec3{0, 0, 0}) {
        eng::tween(plate.get()).scaleTo(eng::Vec3{1.1f, 1.1f, 1}, 0.1f).unscaled();
        co_await eng::seconds(0.1);
        if (plate) eng::tween(plate.get()).scaleTo(eng::Vec3{1, 1, 1}, 0.02f).unscaled();
    } else {
        eng::Vec3 was = plate->localScale();
        eng::tween(plate.get()).scaleTo(eng::Vec3{was.x + 0.1f, was.y + 0.1f, 1}, 0.1f).unscaled();
        // The wait is as long as the growing tween, so shrinking begins when the plate is at its
        // largest.
        co_await eng::seconds(0.1);
        if (plate) eng::tween(plate.get()).scaleTo(was, 0.02f).unscaled();
    }
    _GamePlayTutorial* tut = _GamePlayTutorial::orCurrent(tutorial);
    // A set of two parts starts two of these routines; tutorialchecked lets only the first to get
    // here advance the tutorial, and it is never cleared in this class.
    if (!tutorialchecked && sources::tutorialRuns(tut) && tut->currentPref == pref) {
        tutorialchecked = true;
        tut->UpdateCount();
    }
}

void _TapIngredient::describe(eng::TypeBuilder<_TapIngredient>& t) {
    t.field("holders", &_TapIngredient::holders);
    t.field("locks", &_TapIngredient::locks);
    t.field("Ingredient", &_TapIngredient::Ingredient);
    t.field("sortingOrder", &_TapIngredient::sortingOrder);
    t.field("position", &_TapIngredient::position);
    t.field("scale", &_TapIngredient::scale);
    t.field("UpgradeImages", &_TapIngredient::UpgradeImages);
    t.field("pref", &_TapIngredient::pref);
    t.field("TutorialID", &_TapIngredient::TutorialID);
    t.field("TutorialCount", &_TapIngredient::TutorialCount);
    t.field("canSendTutorialCall", &_TapIngredient::canSendTutorialCall);
    t.field("HolderhasLockImages", &_TapIngredient::HolderhasLockImages);
    t.field("dont_set_image", &_TapIngredient::dont_set_image);
    t.field("set_order", &_TapIngredient::set_order);
    t.field("_gameManager", &_TapIngredient::_gameManager);
    t.field("tutorial", &_TapIngredient::tutorial);
    // Registered by name in addition to onTap, so the tap can also be triggered through the type's
    // method table.
    t.method("OnMouseDown", &_TapIngredient::OnMouseDown);
}

}  // namespace fk
