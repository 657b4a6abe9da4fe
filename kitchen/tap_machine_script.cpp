/*
 * Runs machines that cook for a set time and then fill their empty holders in one go.
 * startMachine() reads the time and the number of holders from the machine's item and sets
 * machineOn. A tap, or update() in the grinder, clears machineOn and launches StartMaking(), which
 * raises t_ to 1, calls fill() and sets machineOn again, so machineOn keeps these starts from
 * overlapping. Derived classes add their effects in StartCookingFunctionality() and
 * EndCookingFunctionality(), which run before the first progress step and after the fill.
 */
#include "kitchen/tap_machine_script.hpp"

#include <array>

#include "kitchen/order_manager.hpp"
#include "kitchen/progress_counts.hpp"
#include "kitchen/tap_area.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world2d.hpp"
#include "platform/tween/tween.hpp"
#include "state/my_constants.hpp"
#include "state/progress_ui.hpp"
#include "state/sound_controller.hpp"

namespace fk {

namespace {

SoundController* sound() { return SoundController::_SoundController.get(); }

// An index past the end, an empty reference and an object without an OrderManager all give null,
// so callers need a single test.
OrderManager* holderAt(const std::vector<eng::Ref<eng::Object>>& holders, size_t k) {
    return k < holders.size() && holders[k] ? holders[k]->get<OrderManager>() : nullptr;
}

}  // namespace

// ---- _TapMachineScript ----

_IngredientDetail* _TapMachineScript::machineItem() {
    _IngredientDetail* own = get<_IngredientDetail>();
    // The item is looked up again on each request for the level or a picture; the flag keeps a
    // missing one from filling the log.
    if (!own && !missingItemLogged_) {
        missingItemLogged_ = true;
        eng::logError(object().path(), ": content error: the machine carries no kitchen item");
    }
    return own;
}

int _TapMachineScript::machineLevel() {
    _IngredientDetail* own = machineItem();
    // Without an item the machine counts as level 0.
    return own ? own->upgradeLevel() : 0;
}

eng::Sprite _TapMachineScript::pictureNow(const std::vector<eng::Sprite>& pictures, const char* array) {
    int i = arrays_.index(*this, machineLevel(), pictures.size(), array);
    // A negative index means there is no usable entry, and the caller then gets an empty sprite.
    return i >= 0 ? pictures[static_cast<size_t>(i)] : eng::Sprite{};
}

bool _TapMachineScript::startMachine() {
    // A game manager that is already set is kept; the search runs only when the reference is
    // empty.
    if (!_gameManager)
        if (_GameManager* gm = eng::findFirst<_GameManager>()) _gameManager = gm;
    _IngredientDetail* own = machineItem();
    if (!own) {
        object().setActive(false);
        return false;
    }
    // Both early exits hide the object and return false, and the derived start() methods use that
    // to skip set-up that only a visible machine needs.
    if (MyConstants::currentWorldLEevelCount < own->UnlockAt) {
        object().setActive(false);
        return false;
    }
    int level = own->upgradeLevel();
    int i = arrays_.index(*this, level, own->Timer.size(), "Timer of the machine item");
    // With Timer {10, 8, 6} and level 1 a batch takes 8 seconds. Without a usable entry the time
    // is 0, which StartMaking() turns into a batch that ends at its first unpaused step.
    totalCookingTime = i >= 0 ? own->Timer[static_cast<size_t>(i)] : 0;
    machineOn = true;
    int d = arrays_.index(*this, level, own->Dishes.size(), "Dishes of the machine item");
    // Must not exceed the number of holders, since showHoldersInUse() indexes the vector up to
    // slots without a bounds test.
    slots = arrays_.count(*this, d >= 0 ? own->Dishes[static_cast<size_t>(d)] : 0, holders.size(), "holders");
    return true;
}

void _TapMachineScript::askForLesson() {
    _IngredientDetail* part = sources::itemOf(prefabIngredient.get());
    _GamePlayTutorial* tut = _GamePlayTutorial::orCurrent(tutorial);
    // The lesson depends on the unlock level of the part being made, while startMachine() tests
    // that of the machine itself. Equality, not "at least", confines the request to that one
    // level.
    if (CanSendTutorialCall && part && tut && MyConstants::CurrentLevel == part->UnlockAt)
        tut->CheckPref(Pref, TutorialID);
}

void _TapMachineScript::showHoldersInUse() {
    // Holders from slots on are not switched off here; they keep the state the scene gave them.
    for (int k = 0; k < slots; ++k)
        if (eng::Object* h = holders[static_cast<size_t>(k)].get()) h->setActive(true);
}

void _TapMachineScript::start() {
    // The derived classes replace start() without calling this one, so the text is hidden here for
    // the plain machine only.
    if (TimerText) TimerText->object().setActive(false);
    startMachine();
}

// More than a query: the first call that passes the gates also advances the lesson and sets check.
// Call it only when a batch will follow, as both OnMouseDown() methods do.
bool _TapMachineScript::acceptTap() {
    _GameManager* gm = _gameManager.get();
    if (gamePaused() || (gm && gm->EndGame) || !machineOn) return false;
    _GamePlayTutorial* tut = _GamePlayTutorial::orCurrent(tutorial);
    if (!sources::tutorialAllows(tut, Pref, tutorialCount)) return false;
    if (!check) {
        if (tut) tut->UpdateCount();  // nothing happens while no lesson runs
        check = true;
    }
    return true;
}

void _TapMachineScript::OnMouseDown() {
    if (!acceptTap()) return;
    // Cleared before the routine starts, so a second tap is refused from this point until the
    // batch ends.
    machineOn = false;
    startRoutine(StartMaking());
    if (SoundController* s = sound()) s->playCookingSound();
}

eng::Routine _TapMachineScript::StartMaking() {
    progress_ui::show(timer, true);
    t_ = 0;
    sources::showBar(greenbar.get(), 0);
    StartCookingFunctionality();
    // Progress is a share of the batch, not seconds: with 4 seconds per batch, a frame of 0.5 s
    // adds 0.125 and the loop needs 8 such frames. While the game is paused the routine keeps
    // waking each frame but adds nothing.
    while (t_ < 1) {
        if (!gamePaused()) {
            // No time per batch means a batch on the next frame, never a division by it.
            t_ = totalCookingTime > 0 ? t_ + eng::engine().time.deltaTime / static_cast<float>(totalCookingTime) : 1;
            sources::showBar(greenbar.get(), t_);
        }
        co_await eng::nextFrame();
    }
    // The parts must be in place before the end hook runs, because the mixer and the grinder set
    // drawing orders on them there.
    fill();
    t_ = 0;
    progress_ui::show(timer, false);
    EndCookingFunctionality();
    // Last, so that a new batch cannot start until the end hook has finished with this one.
    machineOn = true;
}

void _TapMachineScript::fill() {
    if (!prefabIngredient) {
        eng::logError(object().path(), ": content error: no part to make; the batch places nothing");
        return;
    }
    for (int k = 0; k < slots; ++k) {
        OrderManager* holder = holderAt(holders, static_cast<size_t>(k));
        // Occupied holders are skipped, so with 3 slots and one taken the batch makes 2 parts. If
        // all are taken the batch still runs its full time and adds nothing.
        if (!holder || !holder->isEmpty) continue;
        holder->isEmpty = false;
        eng::Object* part = eng::instantiate(*prefabIngredient, &holder->object(), prefabIngredient->position());
        part->setLocalPosition(pos);
        if (!holder->AddIngredient(sources::itemOf(part))) {
            eng::destroy(part);
            // After a refusal the flag is worked out from the holder's contents instead of being
            // set to true, so a holder that does carry something is not reported as empty.
            holder->isEmpty = holder->Ingredients.empty();
            continue;
        }
        part->setLocalScale(scale == eng::Vec3{0, 0, 0} ? eng::Vec3{1, 1, 1} : scale);
        // During the machine's own lesson one holder is filled, and that is the step.
        _GamePlayTutorial* tut = _GamePlayTutorial::orCurrent(tutorial);
        // A refused part has already gone to the next holder through continue, so only a part that
        // was really added can complete the step.
        if (sources::tutorialRuns(tut) && tut->currentPref == Pref) {
            tut->UpdateCount();
            return;
        }
    }
}

void _TapMachineScript::orderFirstParts() {
    static constexpr std::array<int, 3> Orders{6, 7, 8};
    for (size_t k = 0; k < Orders.size(); ++k) {
        OrderManager* holder = holderAt(holders, k);
        // Orders go by position in holders, not by how many parts are found: if holder 0 is empty,
        // the part on holder 1 still gets 7. Holders from index 3 on are not touched.
        if (!holder || holder->isEmpty || holder->Ingredients.empty() || !holder->Ingredients[0]) continue;
        if (auto* r = holder->Ingredients[0]->object().get<eng::Renderer>()) r->sortingOrder = Orders[k];
    }
}

// totalCookingTime and slots are registered, yet a successful startMachine() overwrites them from
// the machine's item, so values set in the scene do not last.
void _TapMachineScript::describe(eng::TypeBuilder<_TapMachineScript>& t) {
    t.field("holders", &_TapMachineScript::holders);
    t.field("tutorialCount", &_TapMachineScript::tutorialCount);
    t.field("totalCookingTime", &_TapMachineScript::totalCookingTime);
    t.field("prefabIngredient", &_TapMachineScript::prefabIngredient);
    t.field("timer", &_TapMachineScript::timer);
    t.field("greenbar", &_TapMachineScript::greenbar);
    t.field("cookingParticles", &_TapMachineScript::cookingParticles);
    t.field("CookingSp", &_TapMachineScript::CookingSp);
    t.field("stillsp", &_TapMachineScript::stillsp);
    t.field("machineOn", &_TapMachineScript::machineOn);
    t.field("_gameManager", &_TapMachineScript::_gameManager);
    t.field("scale", &_TapMachineScript::scale);
    t.field("slots", &_TapMachineScript::slots);
    t.field("pos", &_TapMachineScript::pos);
    t.field("check", &_TapMachineScript::check);
    t.field("TimerText", &_TapMachineScript::TimerText);
    t.field("Pref", &_TapMachineScript::Pref);
    t.field("TutorialID", &_TapMachineScript::TutorialID);
    t.field("CanSendTutorialCall", &_TapMachineScript::CanSendTutorialCall);
    t.field("tutorial", &_TapMachineScript::tutorial);
    t.method("OnMouseDown", &_TapMachineScript::OnMouseDown);
    t.method("StartCookingFunctionality", &_TapMachineScript::StartCookingFunctionality);
    t.method("EndCookingFunctionality", &_TapMachineScript::EndCookingFunctionality);
}

// ---- OvenMachine ----

void OvenMachine::start() {
    askForLesson();
    // The holders can be shown only after startMachine() has worked out slots.
    if (startMachine()) showHoldersInUse();
}

void OvenMachine::StartCookingFunctionality() {
    if (auto* picture = door ? door->get<eng::SpriteHolder>() : nullptr) picture->setSprite(pictureNow(CookingSp, "CookingSp"));
    progress_ui::show(redLight, false);
    progress_ui::show(GreenLight, true);
    progress_ui::show(YellowLight, true);
    // One pulse per oven: a new batch starts it afresh.
    stopRoutine(pulse_);
    pulse_ = startRoutine(lightONOFF());
}

void OvenMachine::EndCookingFunctionality() {
    if (auto* picture = door ? door->get<eng::SpriteHolder>() : nullptr) picture->setSprite(pictureNow(stillsp, "stillsp"));
    progress_ui::show(redLight, true);
    progress_ui::show(GreenLight, false);
    // The pulse is stopped before the final fade; a pulse still running could start a fade back to
    // 1 on the same lamp.
    stopRoutine(pulse_);
    pulse_ = {};
    if (YellowLight) {
        eng::tween(YellowLight.get()).fadeTo(0, 0.5f);
        YellowLight->setActive(false);
    }
}

// Has no end of its own: it runs until its handle is passed to stopRoutine(). At normal game speed
// each fade takes 0.7 s of a 1 s wait, so the lamp rests 0.3 s at either end and a full cycle
// lasts 2 s. The lamp is tested at each half because it may vanish while the loop waits.
eng::Routine OvenMachine::lightONOFF() {
    for (;;) {
        if (YellowLight) eng::tween(YellowLight.get()).fadeTo(0, 0.7f).unscaled();
        co_await eng::seconds(1);
        if (YellowLight) eng::tween(YellowLight.get()).fadeTo(1, 0.7f).unscaled();
        co_await eng::seconds(1);
    }
}

void OvenMachine::describe(eng::TypeBuilder<OvenMachine>& t) {
    t.field("redLight", &OvenMachine::redLight);
    t.field("GreenLight", &OvenMachine::GreenLight);
    t.field("YellowLight", &OvenMachine::YellowLight);
    t.field("door", &OvenMachine::door);
}

// ---- EmpanadaMachine ----

void EmpanadaMachine::start() {
    askForLesson();
    if (!startMachine()) return;
    showHoldersInUse();
    // Reached only when the machine is unlocked and has its item.
    switchTapArea(&object(), true);
}

void EmpanadaMachine::StartCookingFunctionality() {
    if (cookingParticles) {
        // Switched on first, so that Play() acts on an active object. The end hook only stops the
        // particles and leaves the object active.
        cookingParticles->object().setActive(true);
        cookingParticles->Play();
    }
    if (auto* picture = get<eng::SpriteHolder>()) picture->setSprite(pictureNow(CookingSp, "CookingSp"));
}

void EmpanadaMachine::EndCookingFunctionality() {
    if (cookingParticles) cookingParticles->Stop();
    if (auto* picture = get<eng::SpriteHolder>()) picture->setSprite(pictureNow(stillsp, "stillsp"));
}

void EmpanadaMachine::describe(eng::TypeBuilder<EmpanadaMachine>& t) {
    t.field("redLight", &EmpanadaMachine::redLight);
    t.field("GreenLight", &EmpanadaMachine::GreenLight);
    t.field("net", &EmpanadaMachine::net);
}

// ---- ShakeMixer ----

void ShakeMixer::start() {
    if (!startMachine()) return;
    // In this class update is a number, not the per-frame method that the grinder overrides. It
    // also goes to the animator as "ID" on each tap.
    update = machineLevel();
    // With three looks and level 1 only machines[1] stays active. A negative index matches none of
    // them, so all are hidden.
    int i = arrays_.index(*this, update, machines.size(), "machines");
    for (size_t k = 0; k < machines.size(); ++k)
        if (machines[k]) machines[k]->setActive(static_cast<int>(k) == i);
}

// Replaces the base version instead of extending it, so the gate, the clearing of machineOn and
// the launch are repeated here around the animation.
void ShakeMixer::OnMouseDown() {
    if (!acceptTap()) return;
    machineOn = false;
    if (eng::Animator* a = anim.get()) {
        a->Play("Entry");
        a->SetTrigger("play");
        a->SetInteger("ID", update);
    }
    startRoutine(StartMaking());
    if (SoundController* s = sound()) s->PlayGrinderSound();
}

void ShakeMixer::EndCookingFunctionality() {
    if (eng::Animator* a = anim.get()) a->SetTrigger("exit");
    orderFirstParts();
    // Pairs with PlayGrinderSound() in OnMouseDown(), which starts the sound for the batch.
    if (SoundController* s = sound()) s->StopGrinderSound();
}

void ShakeMixer::describe(eng::TypeBuilder<ShakeMixer>& t) {
    t.field("anim", &ShakeMixer::anim);
    t.field("machines", &ShakeMixer::machines);
    t.field("update", &ShakeMixer::update);
}

// ---- GrinderJuicer ----

void GrinderJuicer::start() { startMachine(); }

// Checks each frame whether a batch is due. One empty holder is enough, since fill() serves all
// the empty ones, and clearing machineOn keeps the next frames from launching further batches.
void GrinderJuicer::update() {
    if (gamePaused() || !machineOn) return;
    if (!sources::tutorialAllows(_GamePlayTutorial::orCurrent(tutorial), Pref, tutorialCount)) return;
    for (int k = 0; k < slots; ++k)
        if (OrderManager* holder = holderAt(holders, static_cast<size_t>(k)); holder && holder->isEmpty) {
            machineOn = false;
            startRoutine(StartMaking());
            return;
        }
}

void GrinderJuicer::StartCookingFunctionality() {
    // The animator is enabled only for the length of a batch; the end hook disables it again.
    if (auto* a = get<eng::Animator>()) a->setEnabled(true);
}

void GrinderJuicer::EndCookingFunctionality() {
    orderFirstParts();
    if (auto* a = get<eng::Animator>()) a->setEnabled(false);
}

// ---- GourmetCarrotOven ----

void GourmetCarrotOven::start() { startMachine(); }

}  // namespace fk
