// The file side of a world's kitchen store: its element of "StoreData.dat"
// (one "Ingredient" per item with "ID", "Seen", "UpgradeCount", "IsDirty"),
// loaded into MyConstants::IngredientCount and DirtyIngredients, and the save
// queue that rewrites one entry at a time.
//
// It lives on an object kept for the whole run, one per world, because play
// reports seen upgrades after the store screen that filled it has gone: the
// world's store binds its items to it each time it starts, and a level writes
// through the one the last store-screen visit left.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "kitchen/kitchen_item_id.hpp"
#include "platform/core/types.hpp"
#include "state/save_queue.hpp"

namespace fk {

class KitchenUpgradeFile : public eng::Behaviour {
public:
    // The upgrade table's key set: no store has more items than this.
    static constexpr int MaxItems = 27;
    static constexpr const char* DefaultFilename = "StoreData.dat";
    // While this message stands the "Seen" attribute is never written.
    static constexpr const char* FromGamePlay = "From GamePlay";

    // What the file keeps of one store item (list position = id - 1).
    struct Item {
        bool seen = false;
        int TotalUpdates = 0;
    };

    std::string Filename = DefaultFilename;
    std::string xmlFilePath;
    std::string ElementName;
    int totalbutton = 0;  // the store's number of item buttons
    std::vector<Item> items;

    SaveQueue<int> saves{*this, 0.5f, SaveQueueBusy::UntilWriteEnds, [this](const int& id) { writeEntry(id); }};

    bool inProgress() const { return saves.busy(); }
    const std::deque<int>& readyQueue() const { return saves.waiting(); }

    // Fills the tables and the items' seen flags from this world's element,
    // creating the file or the element first when missing.
    void LoadDetails();
    // Writes this world's whole element from memory, then loads it.
    void Savetask();
    // Rewrites the entry of `id` through the save queue.
    void UpdateCount(int id);
    void CheckInQueue() { saves.CheckInQueue(); }

    void onApplicationPause(bool paused) override;
    void onApplicationQuit() override;

    // The kept file object of one world's store element, made on first use.
    static KitchenUpgradeFile& forElement(const std::string& elementName);
    // The one a store of that world left in this run; null when none started.
    static KitchenUpgradeFile* find(const std::string& elementName);

    static void describe(eng::TypeBuilder<KitchenUpgradeFile>& t);

private:
    int entryCount() const;
    void load(bool mayCreate);
    // A new element starts at level 0 unless `levelsFromMemory`.
    bool writeElement(bool levelsFromMemory);
    void writeEntry(int id);
    void refreshPath();
};

}  // namespace fk
