/*
 * Carries food through a chain of stations by taps and drops. GourmetSeasame puts a copy of its
 * ingredient into a free slot; on release GourmetCookingScript sends the item into a container,
 * onto a cutting board or into the food warmer; _CuttingBoard counts taps and then moves the cut
 * part to a plate. _Boiler fills a _Container over time, and the container gives up one portion
 * per placement. The stations share the isFull mark of the slots, so an item that leaves must
 * clear the mark on its parent before it is destroyed.
 */
#include "kitchen/gourmet_chain.hpp"

#include <algorithm>

#include "kitchen/game_manager.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/progress_counts.hpp"
#include "kitchen/source_support.hpp"
#include "kitchen/tap_area.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world2d.hpp"
#include "state/my_constants.hpp"
#include "state/progress_ui.hpp"
#include "state/sound_controller.hpp"

namespace fk {

namespace {

// A scale of zero would make the object vanish, so an all-zero vector is read as unset and becomes
// (1, 1, 1). A vector with one non-zero part, such as (2, 0, 0), is kept as it is.
eng::Vec3 orOne(eng::Vec3 v) { return v == eng::Vec3{} ? eng::Vec3{1, 1, 1} : v; }

// The entry of a per-level array at `item`'s upgrade level (0 without either).
int atLevel(const _IngredientDetail* item, const std::vector<int> _IngredientDetail::*array, const char* name) {
    if (!item || (item->*array).empty()) return 0;
    return (item->*array)[item->levelIndex((item->*array).size(), name)];
}

HolderScript* holderOf(eng::Object& o) { return o.parent() ? o.parent()->get<HolderScript>() : nullptr; }

}  // namespace

// ---- _Container ----

void _Container::start() {
    dontChangeParent = true;  // the container keeps its bowl's picture
    _Topping::start();        // also records where it stands, so a portion never moves it
    Capacity = std::max(0, atLevel(RefIng.get(), &_IngredientDetail::Dishes, "Dishes"));
    showStock();
}

bool _Container::Add() {
    // Refused only at full stock. With Capacity 4 and 1 portion left, a fill gives 4, not 5.
    if (CurrentStorage >= Capacity) return false;
    CurrentStorage = Capacity;  // one fill always makes it full
    showStock();
    return true;
}

void _Container::showStock() {
    eng::SpriteRenderer* picture = Noodles.get();
    if (!picture) return;
    if (CurrentStorage <= 0) {
        picture->setSprite({});
        return;
    }
    // Stock 1 asks for stages[0] and stock 3 for stages[2]; a negative result from the lookup
    // clears the picture.
    int i = arrays_.index(*this, CurrentStorage - 1, stages.size(), "stages");
    picture->setSprite(i >= 0 ? stages[static_cast<size_t>(i)] : eng::Sprite{});
}

void _Container::OnMouseDown() {
    if (CurrentStorage > 0) _Topping::OnMouseDown();
}

int _Container::usePortion(int placed) {
    // Any result other than 1 counts as not placed: the stock stays and the caller gets 0.
    if (placed != 1) return 0;
    CurrentStorage = std::max(0, CurrentStorage - 1);
    showStock();
    return 1;
}

int _Container::OnMouseUpp() { return usePortion(_Topping::OnMouseUpp()); }
int _Container::OnMouseUpp_NEW() { return usePortion(_Topping::OnMouseUpp_NEW()); }

void _Container::describe(eng::TypeBuilder<_Container>& t) {
    t.field("Capacity", &_Container::Capacity);
    t.field("CurrentStorage", &_Container::CurrentStorage);
    t.field("Noodles", &_Container::Noodles);
    t.field("stages", &_Container::stages);
    t.field("RefIng", &_Container::RefIng);
}

// ---- GourmetSeasame ----

// A station that feeds a container uses exactly one slot, whatever its level.
int GourmetSeasame::slotsInUse() const { return ForContaner ? 1 : _TapIngredientsRaw::slotsInUse(); }

void GourmetSeasame::OnMouseDown() {
    _GameManager* gm = _gameManager.get();
    if (tap || gamePaused() || (gm && gm->EndGame) || !tutorialAllows()) return;
    eng::Object* slot = freeSlot();
    if (!slot) return;
    if (!Ingredient) {
        eng::logError(object().path(), ": no Ingredient to put into a slot");
        return;
    }
    eng::Object* item = eng::instantiate(*Ingredient, slot);  // keeps the template's rotation and scale
    if (_CookingScript* cooking = item->get<_CookingScript>()) {
        cooking->bins = bins_For_prefabObj;
        // An empty list leaves the copy with the other bins its template carries, while bins above
        // is replaced even by an empty one.
        if (!otherbins_For_prefab.empty()) cooking->otherbins = otherbins_For_prefab;
    }
    auto* gourmet = item->get<GourmetCookingScript>();
    if (gourmet && !Foodwarmer.empty()) gourmet->FoodWArmer = Foodwarmer;
    item->setLocalPosition(position);
    // Holds the slot until the item leaves; toCuttingBoard and OnMouseUpp clear the mark through
    // the item's parent.
    slot->get<HolderScript>()->isFull = true;
    switchTapArea(slot, false);
    if (gourmet && ForContaner) gourmet->Container = Container;

    _GamePlayTutorial* tut = tutorial.get();
    // Once set, tutorialchecked keeps later taps here from advancing the lesson again.
    if (!tutorialchecked && sources::tutorialAt(tut, pref, tutorialCount)) {
        tutorialchecked = true;
        tut->UpdateCount();
    }
    if (disableImage) {
        if (auto* picture = object().get<eng::SpriteRenderer>()) picture->setEnabled(false);
        switchTapArea(&object(), false);
    }
}

void GourmetSeasame::describe(eng::TypeBuilder<GourmetSeasame>& t) {
    t.field("disableImage", &GourmetSeasame::disableImage);
    t.field("Container", &GourmetSeasame::Container);
    t.field("ForContaner", &GourmetSeasame::ForContaner);
    t.field("Foodwarmer", &GourmetSeasame::Foodwarmer);
}

// ---- GourmetCookingScript ----

GourmetCookingScript::GourmetCookingScript() {
    sizzles_ = false;
    asksBurnLesson_ = false;
}

void GourmetCookingScript::advanceTutorial() {
    if (sources::tutorialRuns(tutorial.get())) tutorial->UpdateCount();
}

// Takes the first active board spot that is free. A false return comes before anything is changed,
// so OnMouseUpp can go on to try the food warmer with the item intact.
bool GourmetCookingScript::toCuttingBoard() {
    HolderScript* spot = nullptr;
    for (const auto& s : otherbins)
        if (s && !s->isFull && s->object().activeInHierarchy()) {
            spot = s.get();
            break;
        }
    if (!spot) return false;
    if (!IngredientObj) {
        eng::logError(object().path(), ": no cutting board item to put on the board");
        return false;
    }
    switchTapArea(&object(), false);
    advanceTutorial();
    eng::Object* board = eng::instantiate(*IngredientObj, &spot->object());
    spot->isFull = true;
    if (auto* cutting = board->get<_CuttingBoard>()) cutting->Holders = bins;
    board->setLocalPosition(pos);
    // The slot is found through the parent, so it is freed while the item still exists.
    if (HolderScript* slot = holderOf(object())) slot->isFull = false;
    board->setLocalScale(orOne(objScale));
    eng::destroy(&object());
    return true;
}

int GourmetCookingScript::OnMouseUpp() {
    if (!beginDrag) return 0;
    if (ForContaier) {
        if (Container && Container->Add()) {
            advanceTutorial();
            if (HolderScript* slot = holderOf(object())) slot->isFull = false;
            eng::destroy(&object());
        }
    } else if (!otherbins.empty()) {
        // The board comes before the warmer. With the board spots taken and room in the warmer, an
        // unburnt item goes there; with both full it stays where it is.
        if (!isburn && toCuttingBoard()) return 0;
        if (!FoodWArmer.empty() && !isReserve && !isburn && moveToReserve(FoodWArmer)) return 0;
    }
    beginDrag = false;
    // An item that could not move gets its display back, unless it is burnt, reserved, held by a
    // running lesson or covered by the burn-proof switch.
    if (!isburn && !isReserve && !tutorialRuns() && burnProofSwitch() != 1) progress_ui::show(canvas, true);
    return 0;
}

void GourmetCookingScript::describe(eng::TypeBuilder<GourmetCookingScript>& t) {
    t.field("ForContaier", &GourmetCookingScript::ForContaier);
    t.field("Container", &GourmetCookingScript::Container);
    t.field("FoodWArmer", &GourmetCookingScript::FoodWArmer);
    t.field("tapcount2", &GourmetCookingScript::tapcount2);
    t.method("Cooked", &GourmetCookingScript::Cooked);
}

// ---- _CuttingBoard ----

void _CuttingBoard::start() {
    tutorial = _GamePlayTutorial::orCurrent(tutorial);
    // The Timer entry serves here as a number of taps, not seconds. With 0 the first tap already
    // tries the plates.
    TapCount = std::max(0, atLevel(RefIng.get(), &_IngredientDetail::Timer, "Timer"));
    showCounter();
}

void _CuttingBoard::showCounter() {
    if (eng::Text* text = counter.get()) text->text = std::to_string(std::max(0, TapCount - _tapcount));
}

bool _CuttingBoard::takes(const OrderManager& plate) const {
    if (!plate.object().activeInHierarchy() || !plate.acceptsItems()) return false;
    // IngredientObj must be set; OnMouseDown tests it first. A plate that already holds this
    // ingredient is passed over, and when a compulsory item is required but none is set, no plate
    // qualifies.
    if (plate.SearchIngredient(IngredientObj->Id())) return false;
    return !hasCompulsoryItem || (CompulsoryItem && plate.SearchIngredient(CompulsoryItem->Id()));
}

void _CuttingBoard::OnMouseDown() {
    const _GamePlayTutorial* tut = tutorial.get();
    if (!cantap || gamePaused() || (sources::tutorialRuns(tut) && tut->currentPref != pref)) return;
    if (_tapcount < TapCount) {
        // The count is read before it rises, so the picture changes on taps 1, 4, 7 and so on
        // while stages last. With TapCount 6, taps 1 and 4 change it, tap 6 brings the counter to
        // 0 and tap 7 is the first to look for a plate.
        if (_tapcount % 3 == 0 && hasSprites && static_cast<size_t>(s) < stages.size()) {
            if (auto* picture = object().get<eng::SpriteRenderer>()) picture->setSprite(stages[static_cast<size_t>(s)]);
            ++s;
        }
        ++_tapcount;
        showCounter();
        return;
    }
    progress_ui::show(Counter, false);
    if (Holders.empty() || !IngredientObj) return;
    OrderManager* plate = nullptr;
    for (const auto& h : Holders)
        if (h && takes(*h)) {
            plate = h.get();
            break;
        }
    if (!plate) return;  // the cut part waits for a plate
    // Cleared only after a plate is found, so a tap that finds none can be repeated, and one that
    // does cannot place the part twice.
    cantap = false;
    switchTapArea(&object(), false);
    if (sources::tutorialAt(tutorial.get(), pref, TutorialCount)) tutorial->UpdateCount();
    eng::Object* made = eng::instantiate(IngredientObj->object(), &plate->object());
    made->setLocalPosition(pos);
    if (HolderScript* spot = holderOf(object())) spot->isFull = false;
    made->setLocalScale(orOne(objScale));
    sources::place(*plate, *made);
    eng::destroy(&object());
}

void _CuttingBoard::describe(eng::TypeBuilder<_CuttingBoard>& t) {
    t.field("TapCount", &_CuttingBoard::TapCount);
    t.field("RefIng", &_CuttingBoard::RefIng);
    t.field("counter", &_CuttingBoard::counter);
    t.field("Counter", &_CuttingBoard::Counter);
    t.field("hasSprites", &_CuttingBoard::hasSprites);
    t.field("stages", &_CuttingBoard::stages);
    t.field("IngredientObj", &_CuttingBoard::IngredientObj);
    t.field("pos", &_CuttingBoard::pos);
    t.field("objScale", &_CuttingBoard::objScale);
    t.field("hasCompulsoryItem", &_CuttingBoard::hasCompulsoryItem);
    t.field("CompulsoryItem", &_CuttingBoard::CompulsoryItem);
    t.field("pref", &_CuttingBoard::pref);
    t.field("TutorialCount", &_CuttingBoard::TutorialCount);
}

// ---- _Boiler ----

void _Boiler::start() {
    if (!tutorial) tutorial = _GamePlayTutorial::orCurrent(tutorial);
    if (!_gameManager)
        if (_GameManager* gm = eng::findFirst<_GameManager>()) _gameManager = gm;
    const _IngredientDetail* item = object().get<_IngredientDetail>();
    if (!item) eng::logError(object().path(), ": the boiler carries no _IngredientDetail; it boils at once");
    // With UnlockAt 5 the boiler is hidden at a level count of 4 and stays at 5.
    if (item && MyConstants::currentWorldLEevelCount < item->UnlockAt) object().setActive(false);
    totalCookingTime = static_cast<float>(atLevel(item, &_IngredientDetail::Timer, "Timer"));
}

void _Boiler::OnMouseDown() {
    _GameManager* gm = _gameManager.get();
    if (gamePaused() || _isCooking || (gm && gm->EndGame)) return;
    if (!sources::tutorialAllows(tutorial.get(), Pref, tutorialCount)) return;
    // Set before the routine starts, so a second tap cannot start another boil.
    _isCooking = true;
    startRoutine(StartBoiling());
    if (SoundController* s = SoundController::_SoundController.get()) s->playCookingSound();
}

eng::Routine _Boiler::StartBoiling() {
    progress_ui::show(timer, true);
    t = 0;
    StartCookingFunctionality();
    while (t < 1) {
        co_await eng::nextFrame();
        // Paused frames add nothing to the progress. Otherwise a 4 second timer with frames of
        // 0.02 seconds gains 0.005 a frame and is done after about 200 frames.
        if (gamePaused()) continue;
        // No boiling time means done on this frame: never divide by it.
        t = totalCookingTime > 0 ? std::min(1.f, t + eng::engine().time.deltaTime / totalCookingTime) : 1.f;
        sources::showBar(greenBar.get(), t);
    }
    // A full container keeps the finished boil until a portion makes room.
    while (!(Container && Container->Add())) {
        // Waiting would not end without a container, so the boil is given up and _isCooking is
        // cleared to let a later tap try again.
        if (!Container) {
            eng::logError(object().path(), ": the boiler has no container to fill");
            _isCooking = false;
            progress_ui::show(timer, false);
            co_return;
        }
        co_await eng::nextFrame();
    }
    // Follows the successful fill, so the lesson does not move on while the boil waits for room.
    if (tutorial && tutorial->currentPref == Pref) tutorial->UpdateCount();
    progress_ui::show(timer, false);
    eng::destroy(&object());
}

void _Boiler::describe(eng::TypeBuilder<_Boiler>& t) {
    t.field("Container", &_Boiler::Container);
    t.field("_gameManager", &_Boiler::_gameManager);
    t.field("tutorial", &_Boiler::tutorial);
    t.field("Pref", &_Boiler::Pref);
    t.field("tutorialCount", &_Boiler::tutorialCount);
    t.field("timer", &_Boiler::timer);
    t.field("greenBar", &_Boiler::greenBar);
}

}  // namespace fk
