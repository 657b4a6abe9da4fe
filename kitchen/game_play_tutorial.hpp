// The in-level tutorial: the first time the player meets a station, a kind of
// customer or a screen, a sequence of hint objects is shown step by step while
// the rest of the level waits (the phase flag). A finished sequence is kept
// under its own preference key and never shows again on this device.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/core/object.hpp"
#include "platform/core/types.hpp"
#include "platform/ui/controls.hpp"

namespace fk {

class _GameManager;

// One sequence: its step objects in order, the step now shown, and whether it
// has finished.
struct Tutorials {
    std::vector<eng::Ref<eng::Object>> tutorialSequence;
    bool end = false;
    int tutorial_count = 0;

    int TutotrialCount() const { return tutorial_count; }
    // Moves to the next step; true (key `pref` set to 1) when the sequence has
    // finished.
    bool UpdateCount(const std::string& pref);

    static void describe(eng::FieldList<Tutorials>& f);
};

// The objects that advance one sequence's steps, one per step in step order:
// the station, plate or holder group the step waits for, or the step itself
// when it goes on by itself (its `next`).
struct StepAdvancers {
    std::vector<eng::Ref<eng::Object>> steps;

    static void describe(eng::FieldList<StepAdvancers>& f);
};

// A check as it was asked (the lesson check reads them).
struct LessonAsk {
    std::string key;
    int id = 0;
};

class _GamePlayTutorial : public eng::Behaviour {
public:
    static constexpr const char* kNoPref = "no pref set";

    std::vector<fk::Tutorials> Tutorials;
    std::string currentPref = kNoPref;
    int CurrentTutorialId = 0;
    eng::Ref<eng::Button> pausebutton;
    eng::Ref<eng::Button> taskbtn;
    bool _IsTutorialPhaseActive = false;
    bool isGamePlay = false;
    eng::Ref<_GameManager> gameManager;
    std::string pref;
    int TutorialID = 0;
    // By sequence id; a sequence without an entry (or a step without one) is
    // not guarded.
    std::vector<StepAdvancers> advancedBy;

    // Asks for sequence `TutorialID` under key `pref`: shown at once for the
    // burn and dessert keys and during a smelly visit, otherwise 7 s later.
    void CheckPref(std::string pref, int TutorialID);
    // Shows the oldest waiting sequence whose key is still unseen, once its
    // time has come; with nothing left to show, the tutorial phase ends.
    void Checking();
    // Advances the shown sequence by one step.
    void UpdateCount();
    // The level is over: hides the shown step.
    void OnGameEnd();
    int GetCurrentSequenceCount() const;

    // The scene's tutorial (nullptr when the scene has none).
    static _GamePlayTutorial* current();
    // The tutorial an object was given in the scene, else the scene's own.
    static _GamePlayTutorial* orCurrent(const eng::Ref<_GamePlayTutorial>& set) {
        return set ? set.get() : current();
    }
    // True while the scene's tutorial holds the level (false without one).
    static bool phaseActive();

    // Every check asked in this scene, in order.
    const std::vector<LessonAsk>& asks() const { return asks_; }
    // The object that advances a step (nullptr when none is named).
    eng::Object* advancerOf(int sequence, int step) const;
    // True when the step goes on by itself (its object carries a `next`).
    bool timedStep(int sequence, int step) const;

    void awake() override;
    void onDestroy() override;
    static void describe(eng::TypeBuilder<_GamePlayTutorial>& t);

private:
    struct Pending {
        std::string key;
        int id = 0;
        double dueAt = 0;  // game time of its first step
    };

    void setButtons(bool usable);
    void showStep(int sequence, int step);
    // A shown step whose advancing object is missing or hidden can never be
    // advanced: the lesson is dropped unseen and the level runs on. True when
    // it was dropped.
    bool dropIfStuck(int sequence, int step);
    bool validSequence(int id) const;
    // No sequence left to show or wait for: the level runs again.
    void finishPhase();

    // Checks of unseen keys waiting for their show, oldest first.
    std::deque<Pending> pending_;
    std::vector<LessonAsk> asks_;
    bool showing_ = false;
    bool levelEnded_ = false;
};

// A step that advances by itself after `delay` seconds.
class next : public eng::Behaviour {
public:
    float delay = 0;
    eng::Ref<_GamePlayTutorial> tutorialgameplay;

    void NextTutorial();
    void start() override;
    static void describe(eng::TypeBuilder<next>& t);
};

}  // namespace fk
