// The world status list: for each of the 11 world slots "BOUGHT" (playable),
// "UNLOCK" (the experience level is high enough to buy it) or "LOCK", saved in
// "GamePlayStatus.dat". It holds the worlds' progress records (index = globe
// slot), loads the records of bought worlds, decides from the wallet's
// experience level which worlds are open, and on the globe turns towards a
// world the first time it opens.
//
// Every scene that reads the records carries one (the WorldData object), so
// the records it loads, and their statics, belong to the scene at hand.
// Published in _selectionfilecontroller when it starts.
#pragma once

#include <string>
#include <vector>

#include "platform/core/types.hpp"
#include "platform/ui/graphic.hpp"
#include "state/data_controller.hpp"

namespace fk {

class SelectionFilesController : public eng::Behaviour {
public:
    static constexpr int Slots = 11;
    static constexpr const char* Bought = "BOUGHT";
    static constexpr const char* Unlocked = "UNLOCK";
    static constexpr const char* Locked = "LOCK";

    static inline eng::Ref<SelectionFilesController> _selectionfilecontroller;

    std::vector<std::string> status;
    std::vector<eng::Ref<DataController>> Gameplays;  // index = world slot
    std::vector<int> rotpos;                          // the globe's z rotation facing each slot
    eng::Ref<eng::Object> earth;
    eng::Ref<eng::Object> tutorial;
    std::vector<eng::Ref<eng::Image>> gameplayImgs;  // lock pictures
    bool tutorialMode = false;
    int count = 0;
    std::string Filename = "GamePlayStatus.dat";

    SelectionFilesController();

    // Reads the statuses, loads the bought worlds' records and opens the
    // worlds the experience level has reached (not saved: decided afresh each time).
    void LoadDetails();
    void SaveDetails();
    void unlockCity(int id);
    // Slot 0 bought, the rest locked, saved; then every record back to its first run.
    void Reset();
    void Check() {}

    void start() override;

    static void describe(eng::TypeBuilder<SelectionFilesController>& t);

private:
    void openedFirstTime(size_t slot, const DataController& record);
};

}  // namespace fk
