// The scene's level table, and the order bag from which every customer of the
// current level draws its entry: outside a tutorial phase each entry is handed
// out once, in random order, before any is handed out again.
#pragma once

#include <vector>

#include "kitchen/level_detail.hpp"
#include "platform/core/types.hpp"

namespace fk {

class customerOrderArray : public eng::Behaviour {
public:
    // Empty once the scene's level table is gone.
    static inline eng::Ref<customerOrderArray> _customerOrderArray;

    std::vector<LevelDetail> levels;  // entry L - 1 describes level L
    // The bag: the level table's own entries, not copies.
    std::vector<Customer*> temp;

    // Draws the next customer entry (nullptr, logged, for a level without any).
    Customer* TakeOrder();
    // The draw for a known tutorial phase: table order during the phase.
    Customer* TakeOrder(bool tutorialPhaseActive);

    // The entry of MyConstants::CurrentLevel; nullptr when the number does not
    // index the table.
    LevelDetail* currentLevel();
    // Refuses a level number the table does not have: logs it and goes back to
    // the world's store screen.
    void refuseLevel();

    void start() override;
    static void describe(eng::TypeBuilder<customerOrderArray>& t);

private:
    void refill();
    // Customer entries without a dish could only block a seat: they are left
    // out of the table when it starts.
    void dropEmptyOrders();
};

}  // namespace fk
