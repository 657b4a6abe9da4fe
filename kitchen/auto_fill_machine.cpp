/*
 * Runs a drink filler as a loop driven by its serving spot: update sees the spot empty and starts
 * StartCooking, which advances the bar, creates the drink and hands it to bubbleAnim, which
 * records it on the spot. The spot's isEmpty and the filler's machineOn are the two flags that
 * keep fills from overlapping. startFiller must have run first, since it finds the spot and the
 * filling time. The almond shake and gourmet tea variants reuse that path and change the start-up
 * and the two hooks around the pour.
 */
#include "kitchen/auto_fill_machine.hpp"

#include <array>

#include "kitchen/progress_counts.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/graphic.hpp"
#include "state/my_constants.hpp"
#include "state/progress_ui.hpp"
#include "state/sound_controller.hpp"

namespace fk {

bool _AutoFillMachine::developmentKeys() {
#ifdef FK_DEVELOPMENT_BUILD
    return true;
#else
    return false;
#endif
}

// Finds the holder and the drink, then decides from the machine item on the parent whether this
// filler stays. A missing holder or drink is only logged, while a missing machine item switches
// the filler off.
bool _AutoFillMachine::startFiller(bool setEmptyPicture) {
    _tutorial = _GamePlayTutorial::orCurrent(_tutorial);
    _myHolder = holder ? holder->get<OrderManager>() : nullptr;
    if (!_myHolder) eng::logError(object().path(), ": content error: the filler's spot has no holder");
    _IngredientDetail* made = drink();
    if (!made) eng::logError(object().path(), ": content error: the filler's drink has no kitchen item");
    if (setEmptyPicture && holder && made)
        if (auto* picture = holder->get<eng::SpriteHolder>()) {
            // A negative result means the level has no picture in the list, and the spot then
            // keeps the one it has.
            int i = arrays_.index(*this, made->upgradeLevel(), emptyImg.size(), "emptyImg");
            if (i >= 0) picture->setSprite(emptyImg[static_cast<size_t>(i)]);
        }
    eng::Object* parent = object().parent();
    _IngredientDetail* machine = sources::itemOf(parent);
    if (!machine) {
        eng::logError(object().path(), ": content error: the filler's parent carries no machine item");
        object().setActive(false);
        return false;
    }
    // A filler for another upgrade level takes its whole group down with it, as the parent is
    // switched off too.
    if (machine->upgradeLevel() != RequiredUpgrade) {
        object().setActive(false);
        parent->setActive(false);
        return false;
    }
    // Without a Timer entry for this level the filling time is 0, which StartCooking treats as an
    // instant fill.
    int i = arrays_.index(*this, machine->upgradeLevel(), machine->Timer.size(), "Timer of the machine item");
    totalfillingTime = i >= 0 ? static_cast<float>(machine->Timer[static_cast<size_t>(i)]) : 0;
    return true;
}

void _AutoFillMachine::start() { startFiller(true); }

void _AutoFillMachine::update() {
    _GamePlayTutorial* tut = _tutorial.get();
    bool runs = sources::tutorialRuns(tut);
    // During a tutorial the filler waits for its own step. The frame that finds the step reached
    // only sets startmaking, so pouring begins on a later frame, and the flag then stays set for
    // the fills that follow.
    if (gamePaused() || (runs && !startmaking)) {
        if (runs && sources::tutorialAt(tut, pref, TutorialCount)) startmaking = true;
        return;
    }
    // machineOn covers the time of the pour, when the spot is still empty and would otherwise
    // start another fill each frame.
    if (_myHolder && _myHolder->isEmpty && !machineOn) startRoutine(StartCooking());
}

// Shows the bar, calls the first hook, fills, calls the second hook and then creates the drink.
// Progress is kept in the member t, from 0 to 1.
eng::Routine _AutoFillMachine::StartCooking() {
    progress_ui::show(Canvas, true);
    sources::showBar(greenbar.get(), 0);
    CookingFunctionality();
    if (colaParticle) {
        colaParticle->object().setActive(true);
        colaParticle->Play();
    }
    machineOn = true;
    if (SoundController* s = SoundController::_SoundController.get()) s->PlayPourDrinkSound(totalfillingTime);
    // Each frame adds its share of the filling time: with 4 seconds to fill, a frame of 0.02
    // seconds adds 0.005, so the cup takes about 200 frames. A paused game adds nothing, but the
    // routine keeps waiting frame by frame.
    while (t < 1) {
        if (!gamePaused()) {
            sources::showBar(greenbar.get(), t);
            // No time to fill means a full cup at once, never a division by it.
            if (totalfillingTime <= 0 || (developmentKeys() && eng::engine().keyPressed('c')))
                t = 1;
            else
                t += eng::engine().time.deltaTime / totalfillingTime;
        }
        // Once t reaches 1 the routine goes on in the same frame, without one more wait.
        if (t < 1) co_await eng::nextFrame();
    }
    progress_ui::show(Canvas, false);
    if (colaParticle) colaParticle->object().setActive(false);
    if (_GamePlayTutorial* tut = _tutorial.get(); tut && tut->currentPref == pref) tut->UpdateCount();
    AfterCookingFunctionality();
    // t outlives the routine, so it must go back to 0 or the next fill would be over before it
    // began.
    t = 0;
    if (Ingredient && holder) {
        eng::Object* made = eng::instantiate(*Ingredient, holder.get());
        made->setLocalPosition(Pos);
        made->setLocalScale(newscale);
        startRoutine(bubbleAnim(made));
    }
    // Set before machineOn is cleared; otherwise update would find an empty spot and an idle
    // machine while the new drink is still popping up, and pour a second one.
    if (_myHolder) _myHolder->isEmpty = false;
    if (SoundController* s = SoundController::_SoundController.get()) s->StopPouringSound();
    machineOn = false;
}

// With a newscale of zero the drink grows from nothing to 1.1 and settles at 1. With any other
// scale it swells by 0.1 and shrinks back, so 0.8 goes to 0.9 and returns to 0.8. The drink may be
// destroyed during the wait, which is why made is tested again after it.
eng::Routine _AutoFillMachine::bubbleAnim(eng::Ref<eng::Object> made) {
    if (newscale == eng::Vec3{0, 0, 0}) {
        eng::tween(made.get()).scaleTo(eng::Vec3{1.1f, 1.1f, 1}, 0.1f).unscaled();
        co_await eng::seconds(0.1);
        if (made) eng::tween(made.get()).scaleTo(eng::Vec3{1, 1, 1}, 0.25f).unscaled();
    } else {
        eng::Vec3 s = made->localScale();
        eng::tween(made.get()).scaleTo(eng::Vec3{s.x + 0.1f, s.y + 0.1f, 1}, 0.1f).unscaled();
        co_await eng::seconds(0.1);
        if (made) {
            eng::Vec3 now = made->localScale();
            eng::tween(made.get()).scaleTo(eng::Vec3{now.x - 0.1f, now.y - 0.1f, 1}, 0.25f).unscaled();
        }
    }
    // Recorded on the spot only now, while the spot stopped being empty at once.
    // A spot that refuses it (lifted meanwhile) is empty again, so it is filled anew.
    if (made && _myHolder && !sources::place(*_myHolder, *made)) _myHolder->isEmpty = _myHolder->Ingredients.empty();
}

void _AutoFillMachine::describe(eng::TypeBuilder<_AutoFillMachine>& t) {
    t.field("Ingredient", &_AutoFillMachine::Ingredient);
    t.field("Canvas", &_AutoFillMachine::Canvas);
    t.field("greenbar", &_AutoFillMachine::greenbar);
    t.field("colaParticle", &_AutoFillMachine::colaParticle);
    t.field("emptyImg", &_AutoFillMachine::emptyImg);
    t.field("holder", &_AutoFillMachine::holder);
    t.field("_tutorial", &_AutoFillMachine::_tutorial);
    t.field("Pos", &_AutoFillMachine::Pos);
    t.field("newscale", &_AutoFillMachine::newscale);
    t.field("pref", &_AutoFillMachine::pref);
    t.field("TutorialCount", &_AutoFillMachine::TutorialCount);
    t.field("RequiredUpgrade", &_AutoFillMachine::RequiredUpgrade);
    t.field("startmaking", &_AutoFillMachine::startmaking);
    t.method("CookingFunctionality", &_AutoFillMachine::CookingFunctionality);
    t.method("AfterCookingFunctionality", &_AutoFillMachine::AfterCookingFunctionality);
}

// ---- AlmondShake ----

void AlmondShake::start() {
    _IngredientDetail* made = drink();
    // A locked drink hides the whole group and skips startFiller, so _myHolder stays null and
    // update has no spot to fill.
    if (made && MyConstants::currentWorldLEevelCount < made->UnlockAt) {
        if (eng::Object* parent = object().parent()) parent->setActive(false);
        return;
    }
    startFiller(false);
}

void AlmondShake::update() {
    // Unlike the base update, this one does not set startmaking itself; while a tutorial runs it
    // pours only if the flag was already set elsewhere.
    if (gamePaused() || (sources::tutorialRuns(_tutorial.get()) && !startmaking)) return;
    if (_myHolder && _myHolder->isEmpty && !machineOn) startRoutine(StartCooking());
}

void AlmondShake::CookingFunctionality() {
    if (colaParticle) colaParticle->Play();
    progress_ui::show(emptyGlass, true);
    progress_ui::show(redLight, false);
    progress_ui::show(GreenLight, true);
}

// Puts the lamps and the glass back to their idle look, undoing what CookingFunctionality
// switched.
void AlmondShake::AfterCookingFunctionality() {
    if (colaParticle) colaParticle->Stop();
    progress_ui::show(emptyGlass, false);
    progress_ui::show(GreenLight, false);
    progress_ui::show(redLight, true);
}

void AlmondShake::describe(eng::TypeBuilder<AlmondShake>& t) {
    t.field("redLight", &AlmondShake::redLight);
    t.field("GreenLight", &AlmondShake::GreenLight);
    t.field("emptyGlass", &AlmondShake::emptyGlass);
}

// ---- GourmetTea ----

void GourmetTea::start() {
    // The level is read from the drink, not from the machine item, and stays 0 when the drink has
    // no kitchen item.
    startFiller(true);
    if (_IngredientDetail* made = drink()) upgradecount = made->upgradeLevel();
}

void GourmetTea::CookingFunctionality() {
    if (!clip) return;
    // The level picks both the trigger and the speed: level 2 fires TEA2 and plays it at 1.55. A
    // level outside the table still fires its trigger but leaves the speed unchanged.
    clip->SetTrigger("TEA" + std::to_string(upgradecount));
    static constexpr std::array<float, 4> PourSpeed{1, 1.45f, 1.55f, 2};
    if (upgradecount >= 0 && static_cast<size_t>(upgradecount) < PourSpeed.size())
        clip->SetFloat("colaSpeed", PourSpeed[static_cast<size_t>(upgradecount)]);
}

void GourmetTea::describe(eng::TypeBuilder<GourmetTea>& t) {
    t.field("clip", &GourmetTea::clip);
    t.field("speed", &GourmetTea::speed);
}

}  // namespace fk
