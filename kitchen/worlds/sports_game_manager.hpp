// The Stadium Snacks level controller: starts the level when the scene starts,
// opens play 4 s later on the stadium's own spawn intervals and keeps the
// stadium's progress record and tasks on a won level.
#pragma once

#include "kitchen/game_manager.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class SportsGameManager : public _GameManager {
public:
    bool tipmissed = false;  // when set, a won level does not count "Task3"
    eng::Ref<eng::Text> currentLevel;
    eng::Ref<eng::Text> targetCoinsTextPop;

    // Seconds between customers for a level of this difficulty.
    static float spawnInterval(LevelDetail::Difficulty difficulty);

    void start() override;
    void OnVisibleDirtyItems(int id) override;
    void OnWinExtraWork() override;
    DataController* worldRecord() override;

    static void describe(eng::TypeBuilder<SportsGameManager>& t);

protected:
    void StartGame() override;
};

}  // namespace fk
