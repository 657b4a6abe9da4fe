/*
 * Runs a serving holder from tap to return. A tap offers the items to the seated customers; a
 * match, like a throw into the bin, sets a busy flag, lifts the holder with Fly and schedules
 * EmptyList and SetOrder, which destroy the items, clear the flag and bring the holder home. While
 * the flag is set, taps and new items are refused, so one load is not served or charged twice. The
 * other two classes pass a shared tap to one of several holders and move an object between holders
 * while keeping their full marks in step.
 */
#include "kitchen/order_manager.hpp"

#include <algorithm>
#include <cmath>

#include "kitchen/customer_order_controller.hpp"
#include "kitchen/game_manager.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/holder_script.hpp"
#include "kitchen/path_curve.hpp"
#include "kitchen/progress_counts.hpp"
#include "kitchen/tap_area.hpp"
#include "kitchen/timer_task_controller.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world2d.hpp"
#include "platform/tween/tween.hpp"
#include "state/sound_controller.hpp"

namespace fk {

namespace {

// Leaves room for the movements started here: the shrink in Fly ends after 0.2 + 0.1 = 0.3 seconds
// and the throw into the bin after 0.2.
constexpr float ResetAfter = 0.4f;  // a served or binned holder is emptied and home again after this
constexpr int LiftedOrder = 100;    // how far a lifted holder's items rise in the drawing order

// Adds to the present order instead of setting it, so lifted items keep their stacking among
// themselves. Each raise needs an equal lowering, or the order drifts with every use.
void raiseOrder(eng::Object* o, int by) {
    if (eng::Renderer* r = o ? o->get<eng::Renderer>() : nullptr) r->sortingOrder += by;
}

}  // namespace

// ---- OrderManager ----

bool OrderManager::SearchIngredient(KitchenItemId id) const {
    return std::any_of(Ingredients.begin(), Ingredients.end(),
                       [id](const auto& item) { return item && item->Id() == id; });
}

bool OrderManager::AddIngredient(_IngredientDetail* ingredient) {
    if (!ingredient) return false;
    // Refused because EmptyList destroys whatever is listed when it runs: an item added in
    // mid-flight would vanish with the served ones.
    if (!acceptsItems()) {
        eng::logWarning(object().path(), ": takes no item while ", serving ? "serving" : binning ? "on its way to the bin" : "lifted", "; ",
                        ingredient->object().path(), " stays where it is");
        return false;
    }
    Ingredients.emplace_back(ingredient);
    return true;
}

// A tap is a whole drag in one call: beginDrag is set, OnMouseUpp runs at once and clears it
// again.
int OrderManager::OnMouseDown() {
    _GameManager* gm = _gameManager.get();
    if (!gm) {
        eng::logWarning(object().path(), ": no level controller; the tap is ignored");
        return 0;
    }
    if (gamePaused() || beginDrag || serving || binning || gm->EndGame) return 0;
    // The holder stays shut to taps until its compulsory item lies on it; an unset CompulsryItem
    // keeps it shut too.
    if (hasCompulsaryItem && (!CompulsryItem || !SearchIngredient(CompulsryItem->Id()))) return 0;
    ++tapcount;
    singletap = true;
    beginDrag = true;
    OnMouseUpp();
    return 0;
}

void OrderManager::OnMouseUpp() {
    if (!beginDrag) return;
    endDrag = true;
    // Position of the served customer in the line, or -1 when nobody took the items; then the
    // holder simply stays as it is.
    int servedAt = -1;
    if (_GameManager* gm = _gameManager.get()) {
        // A serve may start a customer's leaving; go through the line as it was.
        std::vector<eng::Ref<_CustomerOrderController>> line = gm->Activecustomers;
        for (size_t k = 0; k < line.size(); ++k) {
            _CustomerOrderController* customer = line[k].get();
            // Customers still walking in or already leaving are passed over, even if their order
            // would match.
            if (!customer || customer->isleaving || !customer->isOnSeat) continue;
            if (customer->OrderMatch(Ingredients, true)) {
                servedAt = static_cast<int>(k);
                break;
            }
        }
    }
    if (servedAt >= 0) {
        // Set before the flight and cleared by EmptyList; beginDrag ends with this call, so this
        // flag alone keeps the holder closed meanwhile.
        serving = true;
        if (SoundController* s = SoundController::_SoundController.get()) s->PlayOnServing();
        Fly();
        if (hasTimeServingTask) {
            if (_TimerTaskController* window = TimerManager.get()) window->StartTimerTask();
            else eng::logWarning(object().path(), ": a timed serving task without its window");
        }
        // Each id is counted separately, so two that count raise the task twice. The controller
        // needs no test here, since a customer can only have been found through it.
        for (const std::string& task : TaskId)
            if (countTask(task)) _gameManager->UpdateTaskCount();
        // A serve is a tutorial step, except in the burn and dessert steps.
        if (_GamePlayTutorial* t = _GamePlayTutorial::orCurrent(tutorial))
            if (t->_IsTutorialPhaseActive && t->currentPref != "BurnTutorial" && t->currentPref != "CTutorial")
                t->UpdateCount();
        OnServingExtraWork();
        FlyOnServe(servedAt);
        invoke("EmptyList", ResetAfter);
        invoke("SetOrder", ResetAfter);
    }
    endDrag = false;
    beginDrag = false;
}

// Charges for the items and throws them away. Nothing happens for an empty holder, during a
// tutorial phase or when a throw is already under way.
void OrderManager::GotoBin() {
    if (isEmpty || binning || _GamePlayTutorial::phaseActive()) return;
    _GameManager* gm = _gameManager.get();
    if (!gm) {
        eng::logWarning(object().path(), ": no level controller; nothing goes in the bin");
        return;
    }
    int worth = 0;
    for (const auto& item : Ingredients)
        if (item) worth += item->coinsNow();
    binning = true;
    // Half the worth is rounded down: items worth 25 coins together cost 12.
    gm->bindetuction(static_cast<int>(std::floor(worth / 2.0)));
    invoke("EmptyList", ResetAfter);
    invoke("SetOrder", ResetAfter);
    Fly();

    // The charge and the emptying are already settled here, so without a dustbin only the flight
    // is left out.
    if (!gm->dustbin) {
        eng::logWarning(gm->object().path(), ": no dustbin to throw into");
        return;
    }
    eng::Vec3 from = object().position();
    eng::Vec3 bin = gm->dustbin->position();
    // The arc peaks 2.5 above the midpoint: from (0, 0) to a bin at (4, -2) it passes (2, 1.5) and
    // ends at (3, -1), beside the bin's own position.
    eng::Vec3 top{(from.x + bin.x) / 2, (from.y + bin.y) / 2 + 2.5f, 1};
    eng::Vec3 into{bin.x - 1, bin.y + 1, 1};
    eng::tween(object()).movePath(curveThrough({from, top, into}), 0.2f);
}

// Lifts the items, and the holder's picture if isPlates, above the rest of the scene. SetOrder is
// the counterpart and must follow.
void OrderManager::Fly() {
    for (const auto& item : Ingredients)
        if (item) raiseOrder(&item->object(), LiftedOrder);
    if (isPlates) raiseOrder(&object(), LiftedOrder);
    eng::tween(object()).scaleTo(0.8f, 0.1f).delay(0.2f).ease(eng::Ease::OutQuint);
}

// Undoes Fly. After EmptyList the item list is clear, so only the holder's own picture is left to
// lower.
void OrderManager::SetOrder() {
    for (const auto& item : Ingredients)
        if (item) raiseOrder(&item->object(), -LiftedOrder);
    // Tweens are stopped before the reset, or one still running would move or scale the holder
    // away from home again.
    eng::killTweens(&object());
    object().setLocalPosition(initialpos);
    object().setLocalScale(oldscale);
    if (isPlates) raiseOrder(&object(), -LiftedOrder);
    beginDrag = false;
}

void OrderManager::EmptyList() {
    object().setLocalPosition(initialpos);
    for (const auto& item : Ingredients)
        if (item) eng::destroy(&item->object());
    isEmpty = true;
    // The hook runs while Ingredients still lists the items and the busy flags are still set, but
    // isEmpty is already true.
    OnEmptyExtraWork();
    Ingredients.clear();
    serving = false;
    binning = false;
}

// EmptyList and SetOrder are scheduled by name through invoke, so their names here must match the
// strings used there.
void OrderManager::describe(eng::TypeBuilder<OrderManager>& t) {
    t.field("CompulsryItem", &OrderManager::CompulsryItem);
    t.field("isEmpty", &OrderManager::isEmpty);
    t.field("hasCompulsaryItem", &OrderManager::hasCompulsaryItem);
    t.field("isPlates", &OrderManager::isPlates);
    t.field("CantGoInBin", &OrderManager::CantGoInBin);
    t.field("TaskId", &OrderManager::TaskId);
    t.field("hasTimeServingTask", &OrderManager::hasTimeServingTask);
    t.field("TimerManager", &OrderManager::TimerManager);
    t.field("tutorial", &OrderManager::tutorial);
    t.field("_gameManager", &OrderManager::_gameManager);
    t.field("tapTimer", &OrderManager::tapTimer);
    t.field("oldscale", &OrderManager::oldscale);
    t.field("initialpos", &OrderManager::initialpos);
    t.method("OnMouseUpp", &OrderManager::OnMouseUpp);
    t.method("GotoBin", &OrderManager::GotoBin);
    t.method("Fly", &OrderManager::Fly);
    t.method("SetOrder", &OrderManager::SetOrder);
    t.method("EmptyList", &OrderManager::EmptyList);
    t.method("OnServingExtraWork", &OrderManager::OnServingExtraWork);
    t.method("FlyOnServe", &OrderManager::FlyOnServe);
    t.method("OnEmptyExtraWork", &OrderManager::OnEmptyExtraWork);
}

// ---- _SingleColliderHolders ----

void _SingleColliderHolders::onTap() {
    if (gamePaused() || begin || (_gameManager && _gameManager->EndGame)) return;
    if (!_isOrderManager) return;
    // The first holder that is filled and not under way gets the tap, and the search ends there
    // even if no customer wants its items.
    for (const auto& holder : _Holders) {
        OrderManager* plate = holder ? holder->get<OrderManager>() : nullptr;
        // A holder on its way to the bin is passed over like one on its way to a customer.
        if (!plate || plate->isEmpty || plate->serving || plate->isBinning()) continue;
        plate->OnMouseDown();
        return;
    }
}

void _SingleColliderHolders::describe(eng::TypeBuilder<_SingleColliderHolders>& t) {
    t.field("_isOrderManager", &_SingleColliderHolders::_isOrderManager);
    t.field("begin", &_SingleColliderHolders::begin);
    t.field("_Holders", &_SingleColliderHolders::_Holders);
    t.field("_gameManager", &_SingleColliderHolders::_gameManager);
}

// ---- SeatManager ----

namespace {

HolderScript* holderOf(eng::Object* o) { return o ? o->get<HolderScript>() : nullptr; }

}  // namespace

// Frees the holder as soon as the object is touched; onRelease then fills either a new holder or
// this one again.
void SeatManager::onTap() {
    eng::Object* parent = object().parent();
    if (HolderScript* holder = holderOf(parent)) holder->isFull = false;
    switchTapArea(parent, true);
}

void SeatManager::onRelease(const eng::PointerEvent&) {
    eng::Object* old = object().parent();
    // Looks one unit straight up from the object, on the holders' layer only.
    hit = eng::engine().raycast(object().position().xy(), {0, 1}, 1, 1 << BinLayer);
    eng::Object* target = hit ? &hit->object() : nullptr;
    HolderScript* free = holderOf(target);
    bool wanted = target && std::find(bin.begin(), bin.end(), target->tag) != bin.end();
    if (wanted && free && !free->isFull) {
        // The old holder is freed before the target is filled. If both are the same, the reverse
        // order would leave an occupied holder marked free.
        if (HolderScript* holder = holderOf(old)) holder->isFull = false;
        switchTapArea(old, true);
        object().setParent(target, true);
        free->isFull = true;
        switchTapArea(target, false);
    } else {
        // No suitable holder was found, so what onTap did is taken back and the object stays with
        // its parent.
        if (HolderScript* holder = holderOf(old)) holder->isFull = true;
        switchTapArea(old, false);
    }
}

void SeatManager::describe(eng::TypeBuilder<SeatManager>& t) { t.field("bin", &SeatManager::bin); }

}  // namespace fk
