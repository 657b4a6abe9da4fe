// The Sweet Bakery's level controller: starts the level when the scene starts,
// opens play 4 s later on the bakery's own spawn intervals and keeps the
// bakery's progress record.
#pragma once

#include "kitchen/game_manager.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class BakeryGameManager : public _GameManager {
public:
    eng::Ref<eng::Text> currentLevel;
    eng::Ref<eng::Text> targetCoinsTextPop;

    // Seconds between customers for a level of this difficulty.
    static float spawnInterval(LevelDetail::Difficulty difficulty);

    void start() override;
    void OnVisibleDirtyItems(int id) override;
    void OnWinExtraWork() override;
    DataController* worldRecord() override;
    void UpdateTaskCount() override;

    static void describe(eng::TypeBuilder<BakeryGameManager>& t);

protected:
    void StartGame() override;
};

}  // namespace fk
