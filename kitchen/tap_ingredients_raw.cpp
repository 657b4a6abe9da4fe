/*
 * Turns a tap on a dispenser into one new item in the first free slot of its station. start()
 * decides once whether the dispenser shows at all and stores in n how many slots count. A tap then
 * passes the gates in OnMouseDown(), freeSlot() picks the slot, and fill() builds the item there,
 * marks the slot full and starts the pop-up. The slot's isFull flag is the shared state: it is
 * read and set here but not cleared here.
 */
#include "kitchen/tap_ingredients_raw.hpp"

#include <algorithm>

#include "kitchen/cooking_script.hpp"
#include "kitchen/game_manager.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/ingredient_detail.hpp"
#include "kitchen/progress_counts.hpp"
#include "kitchen/tap_area.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/tween/tween.hpp"
#include "state/my_constants.hpp"
#include "state/progress_ui.hpp"

namespace fk {

namespace {

// The new item grows to 1.1 within 0.1 s, then settles to its final size within 0.02 s.
constexpr float PopUp = 1.1f;
constexpr float PopUpSeconds = 0.1f;
constexpr float SettleSeconds = 0.02f;

// Clears a flag on every way out of a scope.
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
    // A copy's destructor would clear the flag while the first scope still runs, so copying is
    // ruled out.
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
};

}  // namespace

void _TapIngredientsRaw::start() {
    if (_GamePlayTutorial* tut = eng::findFirst<_GamePlayTutorial>()) tutorial = tut;
    if (_GameManager* gm = eng::findFirst<_GameManager>()) _gameManager = gm;

    const _IngredientDetail* unlock = RefrenceObj ? RefrenceObj->get<_IngredientDetail>() : nullptr;
    if (!unlock) eng::logError(object().path(), ": RefrenceObj carries no _IngredientDetail; the dispenser is open");
    // With UnlockAt 5, a count of 4 hides the dispenser and 5 shows it. The early return leaves n
    // at 0, so freeSlot() has nothing to offer.
    if (unlock && MyConstants::currentWorldLEevelCount < unlock->UnlockAt) {
        object().setActive(false);
        return;
    }

    progress_ui::show(HolderParent, true);
    // The size passed is one more than the number of holders because n is a count and not an
    // index: with 3 holders, 0 to 3 are all valid.
    n = static_cast<int>(clampedIndex(object(), slotsInUse(), holders.size() + 1, "holders (slots in use)"));

    const bool burnProof = _CookingScript::burnProofSwitch() != 0;
    const auto& covers = burnProof ? locksUpdated : locks;
    for (int i = 0; i < n; ++i) {
        progress_ui::show(holders[static_cast<size_t>(i)], true);
        // Covers are hidden for slots in use; those from n on are left as the scene has them. The
        // cover list may be shorter than holders, hence its own bounds test.
        if (haslockImg && static_cast<size_t>(i) < covers.size()) progress_ui::show(covers[static_cast<size_t>(i)], false);
    }
    if (opensTapArea_) switchTapArea(&object(), true);
}

int _TapIngredientsRaw::slotsInUse() const {
    // The first slot speaks for the whole station. With Dishes {1, 2, 3} and upgrade level 1 the
    // result is 2.
    const _IngredientDetail* station =
        !holders.empty() && holders.front() ? holders.front()->get<_IngredientDetail>() : nullptr;
    if (station && !station->Dishes.empty())
        return station->Dishes[clampedIndex(station->object(), station->upgradeLevel(), station->Dishes.size(), "Dishes")];
    eng::logError(object().path(), ": the first slot carries no Dishes count; no slot is in use");
    return 0;
}

bool _TapIngredientsRaw::tutorialAllows() const {
    const _GamePlayTutorial* tut = tutorial.get();
    // canTAp lifts the restriction even while a tutorial phase is active.
    if (!tut || !tut->_IsTutorialPhaseActive || canTAp) return true;
    return tut->currentPref == pref && tut->GetCurrentSequenceCount() == tutorialCount;
}

eng::Object* _TapIngredientsRaw::freeSlot() const {
    for (int i = 0; i < n && static_cast<size_t>(i) < holders.size(); ++i) {
        eng::Object* slot = holders[static_cast<size_t>(i)].get();
        const HolderScript* holder = slot ? slot->get<HolderScript>() : nullptr;
        // A slot without a HolderScript is passed over, which is why fill() can use that component
        // without testing for it.
        if (holder && !holder->isFull) return slot;
    }
    return nullptr;
}

void _TapIngredientsRaw::OnMouseDown() {
    _GameManager* gm = _gameManager.get();
    if (tap || gamePaused() || (gm && gm->EndGame) || !tutorialAllows()) return;
    FlagScope handling(tap);  // cleared however the tap ends, a full station included

    eng::Object* slot = freeSlot();
    if (!slot) return;
    if (!Ingredient) {
        eng::logError(object().path(), ": no Ingredient to put into a slot");
        return;
    }
    fill(*slot);

    _GamePlayTutorial* tut = tutorial.get();
    // Reached only after an item was placed, so a tap on a full station does not advance the
    // tutorial. tutorialchecked limits this dispenser to one advance.
    if (!tutorialchecked && tut && tut->currentPref == pref && tut->GetCurrentSequenceCount() == tutorialCount) {
        tutorialchecked = true;
        tut->UpdateCount();
    }
}

// Needs a set Ingredient and a slot that carries a HolderScript; OnMouseDown() makes sure of both
// before the call.
eng::Object* _TapIngredientsRaw::fill(eng::Object& slot) {
    eng::Object* item = eng::instantiate(*Ingredient, &slot);  // keeps the template's rotation and scale
    if (_CookingScript* cooking = item->get<_CookingScript>()) {
        cooking->bins = bins_For_prefabObj;
        // An empty reserve list does not overwrite the one the new item already has.
        if (!otherbins_For_prefab.empty()) cooking->otherbins = otherbins_For_prefab;
    }
    item->setLocalPosition(position);
    slot.get<HolderScript>()->isFull = true;
    switchTapArea(&slot, false);
    startRoutine(bubbleAnim(eng::Ref<eng::Object>(item)));
    return item;
}

eng::Routine _TapIngredientsRaw::bubbleAnim(eng::Ref<eng::Object> obj) {
    if (!obj) co_return;
    eng::tween(*obj).scaleTo({PopUp, PopUp, 1}, PopUpSeconds).unscaled();
    co_await eng::realSeconds(PopUpSeconds);
    // The item may have been destroyed during the wait, so the reference is tested again before it
    // is used. The wait and both tweens run on real time and do not depend on the game's time
    // scale.
    if (!obj) co_return;
    eng::tween(*obj).scaleTo(scale == eng::Vec3{} ? eng::Vec3{1, 1, 1} : scale, SettleSeconds).unscaled();
}

// The run-time members n, tap and tutorialchecked are not registered; start() and the taps work
// them out.
void _TapIngredientsRaw::describe(eng::TypeBuilder<_TapIngredientsRaw>& t) {
    t.field("bins_For_prefabObj", &_TapIngredientsRaw::bins_For_prefabObj);
    t.field("otherbins_For_prefab", &_TapIngredientsRaw::otherbins_For_prefab);
    t.field("holders", &_TapIngredientsRaw::holders);
    t.field("locks", &_TapIngredientsRaw::locks);
    t.field("HolderParent", &_TapIngredientsRaw::HolderParent);
    t.field("RefrenceObj", &_TapIngredientsRaw::RefrenceObj);
    t.field("haslockImg", &_TapIngredientsRaw::haslockImg);
    t.field("locksUpdated", &_TapIngredientsRaw::locksUpdated);
    t.field("Ingredient", &_TapIngredientsRaw::Ingredient);
    t.field("scale", &_TapIngredientsRaw::scale);
    t.field("position", &_TapIngredientsRaw::position);
    t.field("pref", &_TapIngredientsRaw::pref);
    t.field("tutorialCount", &_TapIngredientsRaw::tutorialCount);
    t.field("canTAp", &_TapIngredientsRaw::canTAp);
    t.method("TutorialOff", &_TapIngredientsRaw::TutorialOff);
}

}  // namespace fk
