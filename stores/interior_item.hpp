// A decor object of the Burger and Sports store screens and its upgrade
// countdown. The object shows the picture of its level, dimmed while never
// upgraded. The countdown is a wall-clock timer: a purchase starts it, it keeps
// running while the game is closed and completes the upgrade in the decor store
// on the first frame after its wait.
//
// Preference keys of a countdown: KEY holds the start ticks, KEY + "2" holds 1
// while an upgrade runs, and KEY + "Sped" holds 1 from a paid speed-up until
// the upgrade completes, so that a stop between the payment and the completion
// still completes it on the next start.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/routine.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/graphic.hpp"
#include "state/timer.hpp"

namespace fk {

class InteriorStoreManager;
class InteriorTimer;

// A level tick's blink while `going` holds: fades out and in over 0.5 s each in
// real time (the store may be open under a stopped clock), with waits of 0.5 s
// of game time between; then the tick fades back in.
eng::Routine blinkTick(eng::Ref<eng::Object> tick, std::function<bool()> going);

class KitchenInteriorItemDetail : public eng::Behaviour {
public:
    int Id = 0;  // its InteriorItemId, 1-based
    std::string Name;
    std::vector<eng::Sprite> UpdateImgs;  // the look by level, 0 to 3
    eng::Ref<InteriorTimer> timer;
    bool isDirty = false;  // an upgrade completed and not yet seen here
    eng::Ref<InteriorStoreManager> _interiorStoreManager;
    std::vector<float> detailPos;  // where its bubble shows, local to the bubble's parent
    // The bubble: its level ticks, its upgrade group (third child the coin price,
    // fourth the gem price), its countdown group and texts.
    std::vector<eng::Ref<eng::Object>> ticks;
    eng::Ref<eng::Object> UpdateBtn;
    eng::Ref<eng::Object> Timerbtn;
    eng::Ref<eng::Object> detail;
    eng::Ref<eng::Text> timerText;
    eng::Ref<eng::Text> speedupText;
    eng::Ref<eng::Image> yellowbar;
    // The decor tutorial; advanced by method name ("UpdateCount").
    eng::Ref<eng::Object> tutorial;
    bool check = false;  // this object has advanced the tutorial once
    bool started = false;  // its bubble's tick blinks

    // A tap: selects the item and opens its bubble with the next level's price,
    // or the countdown and the speed-up price while an upgrade runs.
    void OnClick();

    // The picture of its level at its natural size; half transparent at level 0.
    void SetLayOut();
    int level() const;

    // The first sight of a finished upgrade: clears isDirty, lowers the world's
    // count of unseen upgrades, saves the interior file and plays the effect.
    void onBecameVisible() override;

    void start() override;
    void update() override;
    static void describe(eng::TypeBuilder<KitchenInteriorItemDetail>& t);

private:
    bool inView_ = false;
    eng::RoutineHandle blink_{};  // on screen inside the decor view at the last frame
};

class InteriorTimer : public Timer {
public:
    static constexpr const char* RunningSuffix = "2";
    static constexpr const char* SpedSuffix = "Sped";

    int CurrentItem = 0;             // list position of its record
    std::vector<float> upgradetime;  // wait of the upgrade from level n, ms
    eng::Ref<InteriorStoreManager> _interiorManager;

    // Starts the countdown now.
    void ChestClick() override;
    // The wait of the upgrade from the item's current level.
    float waitForLevel() const;
    // Ends the wait: the next frame completes the upgrade, also after a restart.
    void SpeedUp();
    // Whether an upgrade is counting down.
    bool running() const { return amountClaimed; }
    // The countdown's progress, 0 to 1; full when the wait is zero.
    float progress() const;

    void start() override;
    void update() override;

    static void describe(eng::TypeBuilder<InteriorTimer>& t);

private:
    std::string runningKey() const { return KEY + RunningSuffix; }
    std::string spedKey() const { return KEY + SpedSuffix; }
    bool sped_ = false;
};

}  // namespace fk
