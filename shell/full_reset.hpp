// The full reset of all saved state: the kitchen store, interior and
// achievement files emptied down to their root element, the task file, the
// world status list, every world record and the wallet rewritten with their
// first-run values, the upgrade tables and customer bonuses in memory back to
// 0, and every preference key deleted, last. No saved progress survives it.
//
// It needs no object of any scene: what the run has published (the task and
// achievement lists, the globe's status list, the scene's wallet) is reset in
// place so that memory agrees with the files; whatever is missing is written
// from a first-run copy. Every step runs even when an earlier one failed.
#pragma once

namespace fk {

struct FullReset {
    static constexpr const char* StoreFilename = "StoreData.dat";
    // The interior file: the decor stores keep their levels under this name.
    static constexpr const char* InteriorFilename = "DovaRureKitchenInteriorStore.dat";
    static constexpr const char* AchievementFilename = "Achivements.dat";
    static constexpr const char* TaskFilename = "Task.dat";

    // True when every step succeeded; a failed step is logged and the rest run.
    static bool run();
};

}  // namespace fk
