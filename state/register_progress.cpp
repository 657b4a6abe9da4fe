// Registers the behaviour types of the player's progress.
#include "state/register_progress.hpp"

#include "platform/core/types.hpp"
#include "state/achivement_controller.hpp"
#include "state/data_controller.hpp"
#include "state/selection_files_controller.hpp"
#include "state/task_filling.hpp"
#include "state/task_manager.hpp"
#include "state/world_data_managers.hpp"

namespace fk {

namespace {
// Start order inside a scene: the run-wide lists first (the wallet counts
// achievements as it loads), then the wallet (-50), the world records, the
// status list that loads them, and the screens that read them last.
constexpr int ListStart = -55;
constexpr int RecordStart = -48;
constexpr int StatusListStart = -46;
}  // namespace

void registerProgressTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::Registry& r = eng::registry();
    r.add<AchivementDetail>("AchivementDetail");
    r.add<AchivementController>("AchivementController", ListStart);
    r.add<TAskFilling>("TAskFilling", ListStart);
    r.add<_TaskDetail>("_TaskDetail");
    r.add<_TaskManager>("_TaskManager", ListStart);
    r.add<DataController>("DataController", RecordStart);
    r.add<BakeryDataManager, DataController>("BakeryDataManager");
    r.add<DovaRureDataController, DataController>("DovaRureDataController");
    r.add<SportsGameplayDataManager, DataController>("SportsGameplayDataManager");
    r.add<GourmetDataManager, DataController>("GourmetDataManager");
    r.add<SelectionFilesController>("SelectionFilesController", StatusListStart);
}

}  // namespace fk
