/*
 * Queues and plays one-time lessons that hold the level while the player learns something. A check
 * enters through CheckPref, which queues an unseen key and raises the phase flag; Checking takes
 * the front of the queue and shows its first step; UpdateCount then moves through the steps until
 * the end of the sequence writes the key to the preferences. After that Checking runs again, and
 * when the queue is empty finishPhase lowers the flag and lets the level go on. showing_,
 * currentPref and pending_ carry the state between these calls, so at most one sequence is on
 * screen.
 */
#include "kitchen/game_play_tutorial.hpp"

#include "kitchen/game_manager.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world2d.hpp"
#include "platform/storage/prefs.hpp"
#include "state/sound_controller.hpp"

namespace fk {

namespace {

constexpr float CheckDelay = 7;  // seconds between a check and its first step

// The scene's tutorial, published while it lives.
eng::Ref<_GamePlayTutorial>& published() {
    static eng::Ref<_GamePlayTutorial> slot;
    return slot;
}

// A missing entry reads as 0, so a key counts as unseen until something else is stored. An empty
// key is treated as seen, which keeps a check without a key from queueing a lesson.
bool unseen(const std::string& key) { return !key.empty() && eng::engine().prefs().getInt(key, 0) == 0; }

// A step's highlight (its child 0) draws above the kitchen.
void raiseHighlight(eng::Object* step) {
    eng::Object* highlight = step ? step->child(0) : nullptr;
    if (eng::Renderer* r = highlight ? highlight->get<eng::Renderer>() : nullptr) {
        r->sortingOrder = 100;
        r->sortingLayer = "particle";
    }
}

void showObject(eng::Object* step, bool shown) {
    if (step) step->setActive(shown);
}

}  // namespace

// ---- Tutorials ----

bool Tutorials::UpdateCount(const std::string& pref) {
    // With three steps last is 2: from a count of 0, two calls move to 1 and 2 and return false,
    // and the third returns true with the count left at 2. An empty sequence gives last = -1, so
    // it finishes on the first call and the range test below keeps it from being indexed.
    const int last = static_cast<int>(tutorialSequence.size()) - 1;
    if (tutorial_count < last) {
        if (tutorial_count >= 0) showObject(tutorialSequence[static_cast<size_t>(tutorial_count)].get(), false);
        ++tutorial_count;
        eng::Object* step = tutorialSequence[static_cast<size_t>(tutorial_count)].get();
        showObject(step, true);
        raiseHighlight(step);
        return false;
    }
    end = true;
    if (tutorial_count >= 0 && tutorial_count <= last)
        showObject(tutorialSequence[static_cast<size_t>(tutorial_count)].get(), false);
    // A sequence shown without a key of its own remembers nothing.
    if (!pref.empty() && pref != _GamePlayTutorial::kNoPref) eng::engine().prefs().setInt(pref, 1);
    return true;
}

void Tutorials::describe(eng::FieldList<Tutorials>& f) {
    f.field("tutorialSequence", &Tutorials::tutorialSequence);
    f.field("end", &Tutorials::end);
    f.field("tutorial_count", &Tutorials::tutorial_count);
}

void StepAdvancers::describe(eng::FieldList<StepAdvancers>& f) { f.field("steps", &StepAdvancers::steps); }

// ---- _GamePlayTutorial ----

_GamePlayTutorial* _GamePlayTutorial::current() { return published().get(); }

bool _GamePlayTutorial::phaseActive() {
    _GamePlayTutorial* t = current();
    return t && t->_IsTutorialPhaseActive;
}

void _GamePlayTutorial::awake() { published() = this; }

void _GamePlayTutorial::onDestroy() {
    // Another instance may have published itself in awake before this one is destroyed; the test
    // keeps that newer entry.
    if (published().get() == this) published().reset();
}

bool _GamePlayTutorial::validSequence(int id) const {
    return id >= 0 && id < static_cast<int>(Tutorials.size()) &&
           !Tutorials[static_cast<size_t>(id)].tutorialSequence.empty();
}

void _GamePlayTutorial::setButtons(bool usable) {
    if (eng::Button* b = pausebutton.get()) b->interactable = usable;
    if (eng::Button* b = taskbtn.get()) b->interactable = usable;
}

void _GamePlayTutorial::CheckPref(std::string key, int id) {
    // Recorded before any test, so asks() also lists keys already seen and ids without a sequence.
    asks_.push_back({key, id});
    pref = key;
    TutorialID = id;
    _GameManager* gm = gameManager.get();
    const bool atOnce = key == "BurnTutorial" || key == "CTutorial" || (gm && gm->SmellyOn);
    if (unseen(key)) {
        if (!validSequence(id)) {
            eng::logError(object().path(), ": no tutorial sequence ", id, " for \"", key, "\"; nothing shown");
        } else {
            // The phase begins with the ask, not with the first step, so the level is already held
            // during the 7 seconds of waiting.
            _IsTutorialPhaseActive = true;
            setButtons(false);
            // A key already waiting or on screen is asked for once.
            bool known = showing_ && currentPref == key;
            for (const Pending& p : pending_) known = known || p.key == key;
            // Asked at game time 20, a delayed key is due at 27 and an immediate one at 20. Both
            // go to the back, so an immediate key still waits behind an older entry.
            if (!known && !levelEnded_) pending_.push_back({key, id, eng::engine().time.time + (atOnce ? 0 : CheckDelay)});
        }
    }
    // Once the level has ended nothing more is shown, and the phase stays as it is.
    if (levelEnded_) return;
    if (atOnce)
        Checking();
    else
        invoke("Checking", CheckDelay);
}

void _GamePlayTutorial::Checking() {
    // The sequence on screen finishes first; the next waits its turn.
    if (showing_ || levelEnded_) return;
    // Keys finished meanwhile have nothing more to show.
    while (!pending_.empty() && !unseen(pending_.front().key)) pending_.pop_front();
    if (pending_.empty()) {
        currentPref = kNoPref;
        // Tested so that a check which finds the phase already closed doesn't start the regular
        // schedule again.
        if (_IsTutorialPhaseActive) finishPhase();
        return;
    }
    // The oldest check comes first, but not before its own time.
    const Pending& next = pending_.front();
    // Returning here schedules nothing: the call CheckPref set up for this entry, or the end of
    // another lesson, brings control back later. The small tolerance keeps rounding from refusing
    // a call that arrives right on the due time.
    if (next.dueAt > eng::engine().time.time + 1e-6) return;
    _IsTutorialPhaseActive = true;
    // next refers into the queue, so its key and id are copied out before pop_front removes the
    // entry.
    currentPref = next.key;
    CurrentTutorialId = next.id;
    pending_.pop_front();
    showing_ = true;
    fk::Tutorials& sequence = Tutorials[static_cast<size_t>(CurrentTutorialId)];
    // The count and the end flag keep their values from an earlier run, so a sequence shown again
    // must be rewound first.
    sequence.tutorial_count = 0;
    sequence.end = false;
    showStep(CurrentTutorialId, 0);
    dropIfStuck(CurrentTutorialId, 0);
}

void _GamePlayTutorial::showStep(int sequence, int step) {
    // Indexes without a range test: Checking, its caller, passes step 0 of a sequence that
    // CheckPref found valid and not empty.
    eng::Object* o = Tutorials[static_cast<size_t>(sequence)].tutorialSequence[static_cast<size_t>(step)].get();
    if (!o) {
        eng::logWarning(object().path(), ": tutorial ", sequence, " step ", step, " is missing");
        return;
    }
    o->setActive(true);
    raiseHighlight(o);
}

void _GamePlayTutorial::UpdateCount() {
    if (!_IsTutorialPhaseActive) return;
    // Nothing on screen (still waiting for the first step): there is no step to advance.
    if (!showing_ || currentPref == kNoPref) return;
    if (SoundController* s = SoundController::_SoundController.get()) s->PlayButtonTap2Sound();
    fk::Tutorials& sequence = Tutorials[static_cast<size_t>(CurrentTutorialId)];
    // The key is written inside this call, so currentPref must still hold it here and is cleared
    // afterwards.
    if (!sequence.UpdateCount(currentPref)) {
        dropIfStuck(CurrentTutorialId, sequence.TutotrialCount());
        return;
    }
    showing_ = false;
    // Until the next check shows, no station may act on the finished lesson's steps.
    currentPref = kNoPref;
    Checking();
}

eng::Object* _GamePlayTutorial::advancerOf(int sequence, int step) const {
    if (sequence < 0 || sequence >= static_cast<int>(advancedBy.size())) return nullptr;
    const auto& steps = advancedBy[static_cast<size_t>(sequence)].steps;
    if (step < 0 || step >= static_cast<int>(steps.size())) return nullptr;
    return steps[static_cast<size_t>(step)].get();
}

bool _GamePlayTutorial::timedStep(int sequence, int step) const {
    if (!validSequence(sequence)) return false;
    const auto& steps = Tutorials[static_cast<size_t>(sequence)].tutorialSequence;
    if (step < 0 || step >= static_cast<int>(steps.size())) return false;
    eng::Object* o = steps[static_cast<size_t>(step)].get();
    return o && o->get<next>() != nullptr;
}

bool _GamePlayTutorial::dropIfStuck(int sequence, int step) {
    // Only sequences that name their advancers are guarded.
    if (sequence < 0 || sequence >= static_cast<int>(advancedBy.size()) ||
        advancedBy[static_cast<size_t>(sequence)].steps.empty())
        return false;
    // A step with a next component advances on its own timer, so it needs no reachable advancer.
    if (timedStep(sequence, step)) return false;
    eng::Object* advancer = advancerOf(sequence, step);
    if (advancer && advancer->activeInHierarchy()) return false;
    eng::logError(object().path(), ": tutorial ", sequence, " (\"", currentPref, "\") step ", step, " waits for ",
                  advancer ? advancer->path() + ", which is hidden" : std::string("an object that is missing"),
                  "; the lesson is dropped and shows again next time");
    fk::Tutorials& s = Tutorials[static_cast<size_t>(sequence)];
    if (step >= 0 && step < static_cast<int>(s.tutorialSequence.size()))
        showObject(s.tutorialSequence[static_cast<size_t>(step)].get(), false);
    // The key stays unseen; checks of other keys still waiting show in turn.
    const std::string dropped = currentPref;
    showing_ = false;
    currentPref = kNoPref;
    std::erase_if(pending_, [&](const Pending& p) { return p.key == dropped; });
    if (pending_.empty()) {
        cancelInvoke("Checking");
        finishPhase();
    } else {
        // Checking may find another stuck lesson and come back here. The nesting ends because
        // Checking takes an entry off the queue before it shows one.
        Checking();
    }
    return true;
}

void _GamePlayTutorial::finishPhase() {
    // Lowered before the game manager is called, so code it runs no longer sees the phase as
    // active.
    _IsTutorialPhaseActive = false;
    if (isGamePlay) {
        if (_GameManager* gm = gameManager.get())
            gm->startNorMalGame();
        else
            eng::logWarning(object().path(), ": no level controller; the regular schedule stays closed");
    }
    setButtons(true);
}

void _GamePlayTutorial::OnGameEnd() {
    // Checks still waiting are dropped: nothing new appears over the result.
    levelEnded_ = true;
    pending_.clear();
    cancelInvoke("Checking");
    if (!showing_ || !validSequence(CurrentTutorialId)) return;
    // The key isn't written here, so a lesson cut short by the end of the level stays unseen.
    fk::Tutorials& sequence = Tutorials[static_cast<size_t>(CurrentTutorialId)];
    int step = sequence.TutotrialCount();
    if (step >= 0 && step < static_cast<int>(sequence.tutorialSequence.size()))
        showObject(sequence.tutorialSequence[static_cast<size_t>(step)].get(), false);
    // A timed step still running finds nothing to advance.
    showing_ = false;
}

// Gives 0 for an id out of range, the same value as for a first step. After a sequence finishes,
// its last index remains until the sequence is shown again.
int _GamePlayTutorial::GetCurrentSequenceCount() const {
    if (CurrentTutorialId < 0 || CurrentTutorialId >= static_cast<int>(Tutorials.size())) return 0;
    return Tutorials[static_cast<size_t>(CurrentTutorialId)].TutotrialCount();
}

void _GamePlayTutorial::describe(eng::TypeBuilder<_GamePlayTutorial>& t) {
    t.field("Tutorials", &_GamePlayTutorial::Tutorials);
    t.field("currentPref", &_GamePlayTutorial::currentPref);
    t.field("CurrentTutorialId", &_GamePlayTutorial::CurrentTutorialId);
    t.field("pausebutton", &_GamePlayTutorial::pausebutton);
    t.field("taskbtn", &_GamePlayTutorial::taskbtn);
    t.field("_IsTutorialPhaseActive", &_GamePlayTutorial::_IsTutorialPhaseActive);
    t.field("isGamePlay", &_GamePlayTutorial::isGamePlay);
    t.field("gameManager", &_GamePlayTutorial::gameManager);
    t.field("pref", &_GamePlayTutorial::pref);
    t.field("TutorialID", &_GamePlayTutorial::TutorialID);
    t.field("advancedBy", &_GamePlayTutorial::advancedBy);
    t.method("Checking", &_GamePlayTutorial::Checking);
    t.method("UpdateCount", &_GamePlayTutorial::UpdateCount);
    t.method("OnGameEnd", &_GamePlayTutorial::OnGameEnd);
}

// ---- next ----

void next::start() { invoke("NextTutorial", delay); }

void next::NextTutorial() {
    // The tutorial set on the object wins over the scene's. A timer that fires with no step on
    // screen has no effect, since UpdateCount returns before it changes anything.
    _GamePlayTutorial* tutorial = _GamePlayTutorial::orCurrent(tutorialgameplay);
    if (tutorial)
        tutorial->UpdateCount();
    else
        eng::logWarning(object().path(), ": no tutorial to advance");
}

void next::describe(eng::TypeBuilder<next>& t) {
    t.field("delay", &next::delay);
    t.field("tutorialgameplay", &next::tutorialgameplay);
    t.method("NextTutorial", &next::NextTutorial);
}

}  // namespace fk
