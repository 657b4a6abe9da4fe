// Batch machines: a fryer, an oven, a mixer that works for its kitchen item's
// time and then puts one part on every empty holder of its station at once.
// _TapMachineScript starts a batch on a tap; the oven, the fryer and the mixer
// add their looks and sounds, and the grinder starts by itself whenever one of
// its holders is empty. During the machine's own lesson a batch fills one
// holder only, and that fill is the lesson's step.
#pragma once

#include <string>
#include <vector>

#include "kitchen/game_manager.hpp"
#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/source_support.hpp"
#include "platform/anim/animator.hpp"
#include "platform/anim/particles.hpp"
#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class _TapMachineScript : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::Object>> holders;  // filled in this order; each carries an OrderManager
    int tutorialCount = 0;                       // the lesson step at which the machine may be tapped
    int totalCookingTime = 0;                    // seconds per batch, from the machine item
    eng::Ref<eng::Object> prefabIngredient;      // the part a batch puts on each empty holder
    eng::Ref<eng::Object> timer;                 // shown while a batch runs
    eng::Ref<eng::Object> greenbar;              // its fill shows the batch's progress
    eng::Ref<eng::ParticleSystem> cookingParticles;
    std::vector<eng::Sprite> CookingSp;  // working picture by the machine item's level
    std::vector<eng::Sprite> stillsp;    // idle picture by the machine item's level
    bool machineOn = false;              // ready for a new batch
    eng::Ref<_GameManager> _gameManager;
    eng::Vec3 scale;  // of each placed part; zero: (1, 1, 1)
    int slots = 0;    // holders in use, from the machine item
    eng::Vec3 pos;    // of each placed part on its holder
    bool check = false;  // the first accepted tap has advanced the lesson
    eng::Ref<eng::Text> TimerText;
    std::string Pref;
    int TutorialID = 0;
    bool CanSendTutorialCall = false;
    eng::Ref<_GamePlayTutorial> tutorial;

    // The tap operation.
    virtual void OnMouseDown();
    virtual void StartCookingFunctionality() {}
    virtual void EndCookingFunctionality() {}
    // The batch, a step a frame.
    eng::Routine StartMaking();

    void start() override;
    void onTap() override { OnMouseDown(); }
    // Progress of the running batch, 0 to 1 (0 while ready).
    float batchProgress() const { return t_; }

    static void describe(eng::TypeBuilder<_TapMachineScript>& t);

protected:
    // Shown only from the machine item's unlock level; then its time, its
    // holders in use and ready. False when the machine stays hidden.
    bool startMachine();
    // The machine's lesson, asked for on the level at which its part unlocks.
    void askForLesson();
    // Shows the holders in use.
    void showHoldersInUse();
    // The tap gate and the lesson's first step; false when the tap is ignored.
    bool acceptTap();
    // The machine's own kitchen item (logged once when missing).
    _IngredientDetail* machineItem();
    int machineLevel();
    // The sprite of `pictures` at the machine item's level (empty without one).
    eng::Sprite pictureNow(const std::vector<eng::Sprite>& pictures, const char* array);
    // Gives the first part on holders 0, 1 and 2 the drawing orders 6, 7 and 8.
    void orderFirstParts();

    sources::ArrayGuard arrays_;

private:
    // Puts a part on every empty holder in use; during the lesson on one only.
    void fill();

    float t_ = 0;
    bool missingItemLogged_ = false;
};

// An oven with a door and three lamps: red while idle, green and a pulsing
// yellow while it bakes.
class OvenMachine : public _TapMachineScript {
public:
    eng::Ref<eng::Object> redLight;
    eng::Ref<eng::Object> GreenLight;
    eng::Ref<eng::Object> YellowLight;
    eng::Ref<eng::Object> door;

    void start() override;
    void StartCookingFunctionality() override;
    void EndCookingFunctionality() override;
    // The yellow lamp's pulse, from a batch's start to its end.
    eng::Routine lightONOFF();

    static void describe(eng::TypeBuilder<OvenMachine>& t);

private:
    eng::RoutineHandle pulse_{};
};

// A fryer: bubbles and a bubbling picture while it fries.
class EmpanadaMachine : public _TapMachineScript {
public:
    eng::Ref<eng::Object> redLight;   // not used
    eng::Ref<eng::Object> GreenLight;  // not used
    eng::Ref<eng::Object> net;        // not used

    void start() override;
    void StartCookingFunctionality() override;
    void EndCookingFunctionality() override;

    static void describe(eng::TypeBuilder<EmpanadaMachine>& t);
};

// A shake mixer: one look per upgrade level, an animation while it mixes and
// the grinder's sound.
class ShakeMixer : public _TapMachineScript {
public:
    eng::Ref<eng::Animator> anim;
    std::vector<eng::Ref<eng::Object>> machines;  // one look per upgrade level
    int update = 0;                               // the machine item's level

    void start() override;
    void OnMouseDown() override;
    void EndCookingFunctionality() override;

    static void describe(eng::TypeBuilder<ShakeMixer>& t);
};

// A grinder or juicer: starts a batch by itself whenever one of its holders in
// use is empty.
class GrinderJuicer : public _TapMachineScript {
public:
    void start() override;
    void update() override;
    void StartCookingFunctionality() override;
    void EndCookingFunctionality() override;

    static void describe(eng::TypeBuilder<GrinderJuicer>&) {}
};

// The gourmet carrot oven: a plain batch machine whose lesson is set in the scene.
class GourmetCarrotOven : public _TapMachineScript {
public:
    void start() override;
    static void describe(eng::TypeBuilder<GourmetCarrotOven>&) {}
};

}  // namespace fk
