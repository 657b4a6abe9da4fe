/*
 * Carries one cooking part from raw to cooked, burnt and over-burnt, and moves it when tapped.
 * update drives the stages in order: t fills the cooking bar, becomeCooked makes the part
 * tappable, b fills the burn bar, and burnStep then counts on in o. A tap goes through OnMouseDown
 * to OnMouseUpp, which tries a plate, then a reserve spot, and otherwise leaves the part in place;
 * a quick second tap sends it to the bin. beginDrag is shared by both paths: while it is set,
 * burning stands still and further taps are ignored. Each way out of a slot also clears that
 * slot's isFull, so that it can be used again.
 */
#include "kitchen/cooking_script.hpp"

#include <algorithm>
#include <set>

#include "kitchen/game_manager.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/progress_counts.hpp"
#include "kitchen/tap_area.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world2d.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/tween/tween.hpp"
#include "state/my_constants.hpp"
#include "state/progress_ui.hpp"
#include "state/sound_controller.hpp"

namespace fk {

namespace {

constexpr const char* BurnTutorialKey = "BurnTutorial";
constexpr const char* ReserveTutorialKey = "HotDog";
constexpr float DoubleTapEnd = 1;       // the window closes when tapTimer reaches this
constexpr float DoubleTapReset = 0.5f;  // so a cleared window is half a second long
constexpr float SetOrderAfter = 0.1f;

// tutorialKey returns a reference, so the key for "no tutorial" has to outlive the call.
const std::string NoKey;

// World bars have no canvas to clip them: besides the fill amount, a bar drawn
// by a sprite shrinks along x with it.
void showFill(eng::Image* bar, float amount) {
    if (!bar) return;
    // The last step of a bar can pass 1, for example 0.99 + 0.02, and would stretch a sprite bar
    // beyond its full width.
    amount = std::clamp(amount, 0.f, 1.f);
    bar->fillAmount = amount;
    if (bar->object().get<eng::SpriteRenderer>()) {
        eng::Vec3 s = bar->object().localScale();
        // The fill amount replaces the x scale outright, so a sprite bar is full at an x scale of
        // 1.
        bar->object().setLocalScale({amount, s.y, s.z});
    }
}

// A world bar drawn by a sprite shows and hides with its image, so that the
// full cooking bar does not stay over the burn countdown.
void showBar(eng::Image* bar, bool on) {
    if (!bar) return;
    bar->setEnabled(on);
    if (auto* sprite = bar->object().get<eng::SpriteRenderer>()) sprite->setEnabled(on);
}

SoundController* sound() { return SoundController::_SoundController.get(); }

}  // namespace

// Brings an index into range: with 3 entries, 5 becomes 2 and -1 becomes 0. An empty table also
// gives 0, which is no valid entry, so callers must test for empty first, as pictureAt and start
// do.
size_t clampedIndex(const eng::Object& owner, int index, size_t entries, const char* array) {
    if (index >= 0 && static_cast<size_t>(index) < entries) return static_cast<size_t>(index);
    size_t clamped = index < 0 || entries == 0 ? 0 : entries - 1;
    // Slot items come and go by the dozen (their copies share a name): say it
    // once per kind of object and table.
    static std::set<std::string> reported;
    if (reported.insert(owner.name() + "|" + array).second) {
        eng::logError(owner.path(), ": index ", index, " is outside ", array, " (", entries, " entries); using entry ",
                      clamped);
    }
    return clamped;
}

// The switch is stored per world, so City1 reads the key City1BurnProof; a world with no stored
// value counts as off.
int _CookingScript::burnProofSwitch() {
    return eng::engine().prefs().getInt(MyConstants::CurrentWorld + "BurnProof", 0);
}

bool _CookingScript::tutorialRuns() const {
    const _GamePlayTutorial* tut = tutorial.get();
    return tut && tut->_IsTutorialPhaseActive;
}

const std::string& _CookingScript::tutorialKey() const {
    const _GamePlayTutorial* tut = tutorial.get();
    return tut ? tut->currentPref : NoKey;
}

// Picks the picture for the part's upgrade level. An empty list gives a default sprite, and a
// short one its last entry.
eng::Sprite _CookingScript::pictureAt(const std::vector<eng::Sprite>& pictures, const char* array) {
    if (pictures.empty()) return {};
    return pictures[clampedIndex(object(), upgradeCount, pictures.size(), array)];
}

// Looks up the scene objects, then the level, then the cooking time. The level has to be known
// before the first picture is chosen, since pictureAt reads upgradeCount.
void _CookingScript::start() {
    progress_ui::show(cookingParticles, true);
    switchTapArea(&object(), false);  // a cooking part cannot be tapped

    if (_GamePlayTutorial* tut = eng::findFirst<_GamePlayTutorial>()) tutorial = tut;
    if (_GameManager* gm = eng::findFirst<_GameManager>()) _gameManager = gm;
    oldscale = object().localScale();
    _mySprite = object().get<eng::SpriteRenderer>();
    if (greenBar) _greenbar = greenBar->get<eng::Image>();
    if (_redBar) showBar(_redBar.get(), _redBar->enabled());  // its sprite follows the image from the start

    const _IngredientDetail* part = IngredientObj ? IngredientObj->get<_IngredientDetail>() : nullptr;
    if (part)
        upgradeCount = part->upgradeLevel();
    else
        eng::logError(object().path(), ": IngredientObj carries no _IngredientDetail; the part is at level 0");

    // Two items matter here: the part's own level picks its pictures, while the level of the
    // station it sits in picks the cooking time.
    const _IngredientDetail* station = object().parent() ? object().parent()->get<_IngredientDetail>() : nullptr;
    if (station && !station->Timer.empty())
        totalCookingTime = static_cast<float>(
            station->Timer[clampedIndex(station->object(), station->upgradeLevel(), station->Timer.size(), "Timer")]);
    else
        eng::logError(object().path(), ": the slot it sits in has no station Timer; it cooks at once");

    if (SoundController* s = sound(); s && sizzles_) s->PlaySizzlingSound(totalCookingTime);
    if (_mySprite) _mySprite->setSprite(pictureAt(Uncooked, "Uncooked"));

    isBurnBoosterOn = burnProofSwitch();
    if (isBurnBoosterOn == 1) {
        // With a time of 0, update finishes the cooking on its first active frame, and the bars
        // have nothing to show.
        totalCookingTime = 0;
        progress_ui::show(canvas, false);
    }
}

void _CookingScript::clearTaps() {
    singletap = false;
    tapcount = 0;
    tapTimer = DoubleTapReset;
}

// Runs at most one stage a frame. The double tap comes first because reserved and over-burnt parts
// leave at the return below it, yet can still be binned.
void _CookingScript::update() {
    const float dt = eng::engine().time.deltaTime;
    _GameManager* gm = _gameManager.get();
    const bool paused = gamePaused();
    const bool ended = gm && gm->EndGame;

    // Double tap: only a part that is done can go to the bin.
    if (!paused && (isCooked || isburn || overBurn) && (!tutorialRuns() || tutorialKey() == BurnTutorialKey)) {
        // OnMouseDown raises tapcount, and the timer runs here from 0.5 to 1. A second tap within
        // that half second bins the part; if the time runs out, clearTaps makes the next tap count
        // as a first one again. A paused game also holds the window.
        if (singletap && tapcount == 1 && tapTimer < DoubleTapEnd) {
            tapTimer += dt;
        } else if (singletap && tapcount == 2 && tapTimer < DoubleTapEnd) {
            switchTapArea(&object(), false);
            gotobin();
            // gotobin has destroyed the part, so the rest of the frame must not run on it.
            return;
        } else {
            clearTaps();
        }
    }

    if (isReserve || paused || overBurn || ended) return;

#ifdef FK_DEVELOPMENT_BUILD
    if (t < 1 && eng::engine().keyPressed('a')) t = 1;  // development: cook at once
#endif

    // With 5 seconds to cook, a frame of 0.02 seconds adds 0.004. The return leaves becomeCooked
    // to the next frame, after the full bar has been drawn.
    if (t < 1) {
        // No time to cook means cooked: never divide by it.
        t = totalCookingTime > 0 ? t + dt / totalCookingTime : 1;
        showFill(_greenbar.get(), t);
        return;
    }
    if (!isCooked) {
        becomeCooked();
        return;
    }
    if (b < 1) {
        // During a tutorial, or with the burn booster on, b is not advanced here, so a cooked part
        // waits without burning.
        if (!beginDrag && !tutorialRuns() && isBurnBoosterOn != 1) {
            b = totalBurningTime > 0 ? b + dt / totalBurningTime : 1;
            showFill(_redBar.get(), b);
        }
        return;
    }
    if (!beginDrag) burnStep();
}

// Runs once, because isCooked is set first and update tests it. It swaps the green bar for the red
// one, stops the cooking effects and turns the tap area on, which start had switched off.
void _CookingScript::becomeCooked() {
    isCooked = true;
    showBar(_redBar.get(), true);
    showBar(_greenbar.get(), false);
    startRoutine(bubbleAnim(eng::Ref<eng::Object>(&object())));
    // In these two cases no burn countdown follows, so the bars are hidden.
    if (tutorialRuns() || isBurnBoosterOn == 1) progress_ui::show(canvas, false);
    progress_ui::show(cookingParticles2, false);
    if (SoundController* s = sound()) {
        s->PlayBellSound();
        s->StopSizzlingSound();  // one shared sound: the first part done stops it for every slot
    }
    _GamePlayTutorial* tut = tutorial.get();
    // The tutorial advances only when it is at exactly this part's step, so a part that gets done
    // at another moment does not skip one.
    if (tut && tut->currentPref == pref && tut->GetCurrentSequenceCount() == tutorialCount) tut->UpdateCount();
    switchTapArea(&object(), true);
    progress_ui::show(cookingParticles, true);
    if (_mySprite) _mySprite->setSprite(pictureAt(CookedSprite, "CookedSprite"));
    restartBlink();
}

// Called each frame once b is full. The first call turns the part burnt, and later calls only add
// time to o until it passes OverBurnAfter.
void _CookingScript::burnStep() {
    const bool first = !isburn;
    _GameManager* gm = _gameManager.get();
    // The world is tested before countTask is called, so burning in other worlds leaves Task1
    // alone.
    if (first && MyConstants::CurrentWorld == "City1" && countTask("Task1") && gm) gm->UpdateTaskCount();

    o += eng::engine().time.deltaTime;
    if (o > OverBurnAfter) {
        countAchivement(12, "over-burnt part");
        // update returns early from now on, so the over-burnt part is counted once.
        overBurn = true;
    }

    if (!first) return;
    isburn = true;
    if (_GamePlayTutorial* tut = tutorial.get(); tut && asksBurnLesson_) tut->CheckPref(BurnTutorialKey, burnId);
    progress_ui::show(canvas, false);
    if (gm) gm->hasburn = true;
    resetAchivement(2, "levels without burning");
    countAchivement(27, "burn 100 dishes");
    if (_mySprite) _mySprite->setSprite(pictureAt(burnSprite, "burnSprite"));
}

// Handles one tap. beginDrag is set before OnMouseUpp because that method does nothing without it,
// and it stays set until stayPut or SetOrder releases it.
void _CookingScript::OnMouseDown() {
    _GameManager* gm = _gameManager.get();
    if (!gamePaused() && !(gm && gm->EndGame) && !beginDrag) {
        singletap = true;
        beginDrag = true;
        ++tapcount;
        progress_ui::show(canvas, false);
        if (isburn)
            beginDrag = false;  // a burnt part only counts taps
        else
            OnMouseUpp();
    }
    progress_ui::show(redImage, false);  // the running blink shows it again at its next step
}

// A plate takes the part if it is active, accepts items and does not hold the same item yet. If a
// compulsory item is asked for, the plate must already hold it; when the flag is set but no item
// is given, no plate qualifies.
bool _CookingScript::takesPlate(const OrderManager& plate, KitchenItemId id) const {
    if (!plate.object().activeInHierarchy() || !plate.acceptsItems() || plate.SearchIngredient(id)) return false;
    if (!hasCompulsoryItem) return true;
    return CompulsoryItem && plate.SearchIngredient(CompulsoryItem->Id());
}

// Tries the places in a fixed order and stops at the first that works: plates, then reserve spots,
// then staying put. A burnt part goes straight to stayPut, and a part already in reserve can go to
// a plate but not to another spot. The result is 0 on each path.
int _CookingScript::OnMouseUpp() {
    if (!beginDrag) return 0;
    const _IngredientDetail* part = IngredientObj ? IngredientObj->get<_IngredientDetail>() : nullptr;
    if (part && !isburn)
        for (const auto& plate : bins)
            if (plate && takesPlate(*plate, part->Id())) {
                placeOn(*plate);
                return 0;
            }
    if (!otherbins.empty() && !isReserve && !isburn && moveToReserve(otherbins)) return 0;
    stayPut();
    return 0;
}

// The part itself does not move: a new copy of IngredientObj is made on the plate and the cooking
// part is destroyed. IngredientObj must be set, which OnMouseUpp has tested.
void _CookingScript::placeOn(OrderManager& plate) {
    switchTapArea(&object(), false);
    _GamePlayTutorial* tut = tutorial.get();
    if (tut && tut->currentPref == pref) tut->UpdateCount();

    eng::Object* made = eng::instantiate(*IngredientObj, &plate.object());
    made->setLocalPosition(pos);
    // A scale of zero stands for "not set" and gives normal size, as the item would be invisible
    // otherwise.
    made->setLocalScale(objScale == eng::Vec3{} ? eng::Vec3{1, 1, 1} : objScale);
    // The parent is whatever slot the part sits in now, so this frees a cooking slot and a reserve
    // spot alike.
    if (HolderScript* slot = object().parent() ? object().parent()->get<HolderScript>() : nullptr) slot->isFull = false;
    plate.AddIngredient(made->get<_IngredientDetail>());
    plate.isEmpty = false;  // so a wrong combination can always be binned
    eng::destroy(&object());
}

// Takes the first active spot in the list that is not full, and returns false with nothing changed
// if there is none.
bool _CookingScript::moveToReserve(const std::vector<eng::Ref<HolderScript>>& spots) {
    HolderScript* free = nullptr;
    for (const auto& holder : spots)
        if (holder && !holder->isFull && holder->object().activeInHierarchy()) {
            free = holder.get();
            break;
        }
    if (!free) return false;
    // The old slot must be freed before setParent, because afterwards parent() gives the new spot.
    if (HolderScript* slot = object().parent() ? object().parent()->get<HolderScript>() : nullptr) slot->isFull = false;
    object().setParent(&free->object(), false);
    object().setLocalPosition(reserve_plate_pos);
    // SetOrder applies oldscale a moment later, so the reserve size is stored here instead of
    // being set directly.
    oldscale = reserve_plate_scale;
    _GamePlayTutorial* tut = tutorial.get();
    if (tutorialRuns() && tut->currentPref == ReserveTutorialKey) tut->UpdateCount();
    free->isFull = true;
    progress_ui::show(canvas, false);
    invoke("SetOrder", SetOrderAfter);
    isReserve = true;  // a reserved part no longer cooks or burns
    return true;
}

// Ends a tap that found no place. beginDrag is released so that a second tap can count and burning
// goes on, and the bars come back only if a burn countdown is running.
void _CookingScript::stayPut() {
    restartBlink();
    // The slot's own tap area is off while a part lies in it, and the part's area is on.
    switchTapArea(object().parent(), false);
    switchTapArea(&object(), true);
    beginDrag = false;
    if (!isburn && !isReserve && !tutorialRuns() && isBurnBoosterOn != 1) progress_ui::show(canvas, true);
}

// Finishes a move to reserve: applies the new size, marks the spot full, makes the part tappable
// and releases beginDrag. Until it runs, 0.1 seconds after the move, further taps are ignored.
void _CookingScript::SetOrder() {
    if (HolderScript* holder = object().parent() ? object().parent()->get<HolderScript>() : nullptr)
        holder->isFull = true;
    switchTapArea(object().parent(), false);
    switchTapArea(&object(), true);
    object().setLocalScale(oldscale);
    beginDrag = false;
    if (!isburn && !isReserve && !tutorialRuns() && isBurnBoosterOn != 1) progress_ui::show(canvas, true);
}

// Frees the slot, charges half of the part's current coins through the level controller and
// destroys the part. A part without an item costs 0.
void _CookingScript::gotobin() {
    _GamePlayTutorial* tut = tutorial.get();
    if (tut && tut->currentPref == BurnTutorialKey) tut->UpdateCount();
    if (HolderScript* holder = object().parent() ? object().parent()->get<HolderScript>() : nullptr)
        holder->isFull = false;
    const _IngredientDetail* part = IngredientObj ? IngredientObj->get<_IngredientDetail>() : nullptr;
    if (_GameManager* gm = _gameManager.get()) gm->bindetuction((part ? part->coinsNow() : 0) / 2);
    eng::destroy(&object());
}

void _CookingScript::Destroy() { eng::destroy(&object()); }

void _CookingScript::restartBlink() {
    // The old blink must stop first, or two routines would switch redImage against each other.
    stopRoutine(blink_);
    blink_ = startRoutine(cooked());
}

// Blinks redImage in a cycle of 1.5 seconds, 0.5 on and 1 off. Burning or moving to reserve ends
// it at the start of the next cycle, with the image hidden.
eng::Routine _CookingScript::cooked() {
    progress_ui::show(redImage, true);
    for (;;) {
        if (isburn || isReserve) {
            progress_ui::show(redImage, false);
            co_return;
        }
        progress_ui::show(redImage, true);
        co_await eng::seconds(0.5);
        progress_ui::show(redImage, false);
        co_await eng::seconds(1.0);
    }
}

// Swells the part by 0.2 and lets it shrink back, so a scale of 1 goes to 1.2 and returns to 1.
// The part can be binned or plated during each wait, hence the repeated tests of obj.
eng::Routine _CookingScript::bubbleAnim(eng::Ref<eng::Object> obj) {
    co_await eng::seconds(0.2);
    if (!obj) co_return;
    const eng::Vec3 remembered = obj->localScale();
    eng::tween(*obj).scaleTo({remembered.x + 0.2f, remembered.y + 0.2f, 1}, 0.1f).unscaled();
    co_await eng::seconds(0.1);
    if (!obj) co_return;
    eng::Vec3 now = obj->localScale();
    eng::tween(*obj).scaleTo({now.x - 0.2f, now.y - 0.2f, 1}, 0.25f).unscaled();
    co_await eng::seconds(0.3);
    // The shrink starts from the scale measured at that moment, so the remembered one is put back
    // to remove any remainder.
    if (obj) obj->setLocalScale(remembered);
}

void _CookingScript::describe(eng::TypeBuilder<_CookingScript>& t) {
    t.field("IngredientObj", &_CookingScript::IngredientObj);
    t.field("hasCompulsoryItem", &_CookingScript::hasCompulsoryItem);
    t.field("CompulsoryItem", &_CookingScript::CompulsoryItem);
    t.field("canvas", &_CookingScript::canvas);
    t.field("greenBar", &_CookingScript::greenBar);
    t.field("_redBar", &_CookingScript::_redBar);
    t.field("redImage", &_CookingScript::redImage);
    t.field("burnId", &_CookingScript::burnId);
    t.field("pref", &_CookingScript::pref);
    t.field("tutorialCount", &_CookingScript::tutorialCount);
    t.field("Uncooked", &_CookingScript::Uncooked);
    t.field("CookedSprite", &_CookingScript::CookedSprite);
    t.field("burnSprite", &_CookingScript::burnSprite);
    t.field("pos", &_CookingScript::pos);
    t.field("reserve_plate_pos", &_CookingScript::reserve_plate_pos);
    t.field("reserve_plate_scale", &_CookingScript::reserve_plate_scale);
    t.field("objScale", &_CookingScript::objScale);
    t.field("cookingParticles", &_CookingScript::cookingParticles);
    t.field("cookingParticles2", &_CookingScript::cookingParticles2);
    t.method("gotobin", &_CookingScript::gotobin);
    // moveToReserve asks for SetOrder by this string, so the two names must stay the same.
    t.method("SetOrder", &_CookingScript::SetOrder);
    t.method("Destroy", &_CookingScript::Destroy);
}

}  // namespace fk
