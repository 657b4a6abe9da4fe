// The level map of a world's store screen: one button per level, open or
// locked from the world's progress record, with the best stars of each; the
// target pop-up of the chosen level; and the hand-over of the chosen level to
// the gameplay scene through MyConstants.
//
// A level button is laid out by child position: child 1 holds the three star
// pictures, child 2 is the lock and child 3 the number text.
#pragma once

#include <string>
#include <vector>

#include "platform/core/types.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

struct LevelInfo {
    int TargetCoins = 0;
    int TargetCustomers = 0;
    int TargetTime = 0;
    bool isUnlock = false;  // set when the map finds the level open
    static void describe(eng::FieldList<LevelInfo>& f);
};

class _LevelManager : public eng::Behaviour {
public:
    static constexpr int MaxStars = 3;
    static constexpr int StarsChild = 1;
    static constexpr int LockChild = 2;
    static constexpr int NumberChild = 3;

    std::vector<LevelInfo> levelinfo;  // index 0 = level 1
    eng::Ref<eng::Object> levelbuttons;
    int WorldId = 0;  // the world's slot in the status list
    eng::Sprite goldenstar;
    eng::Ref<eng::Object> TargetPopup;
    eng::Ref<eng::Text> goal;
    eng::Ref<eng::Text> level;
    eng::Ref<eng::Object> FinalPopup;
    int Level = 0;  // the chosen level

    // Chooses the tapped level button's level (the argument is not used).
    void SetLevel(int n);
    // Chooses the newest open level, or shows the final pop-up once every level is passed.
    void OnClickNext(int gp);
    void show_target();
    // Starts the chosen level in the gameplay scene `name`.
    void loadscene(const std::string& name);

    void start() override;

    static void describe(eng::TypeBuilder<_LevelManager>& t);

private:
    // Sets the chosen level (kept inside the table) and its hand-over; false without a table.
    bool choose(int chosen);
    int tappedLevel() const;
};

}  // namespace fk
