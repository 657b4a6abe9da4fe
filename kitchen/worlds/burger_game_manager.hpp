// The Burger Diner's level controller: starts the level when the scene starts,
// shows the non-stick grill once it is owned, opens play 4 s later on the
// diner's own spawn intervals and keeps the diner's progress record.
#pragma once

#include "kitchen/game_manager.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class BurgerGameManager : public _GameManager {
public:
    eng::Ref<eng::Object> GrillImage;  // hidden until the non-stick grill is owned
    eng::Ref<eng::Object> locks;       // shown over the grill while it is not
    eng::Ref<eng::Text> currentLevel;
    eng::Ref<eng::Text> targetCoinsTextPop;

    // Seconds between customers for a level of this difficulty.
    static float spawnInterval(LevelDetail::Difficulty difficulty);

    void start() override;
    void OnVisibleDirtyItems(int id) override;
    void OnWinExtraWork() override;
    DataController* worldRecord() override;
    void UpdateTaskCount() override;

    static void describe(eng::TypeBuilder<BurgerGameManager>& t);

protected:
    void StartGame() override;
};

}  // namespace fk
