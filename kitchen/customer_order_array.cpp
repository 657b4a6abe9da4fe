/*
 * Feeds the current level's customer entries to whoever seats customers. start() prunes the table,
 * then fills the bag with raw pointers into the level's own vector; each TakeOrder() removes one
 * pointer, and refill() puts the same pointers back when the bag runs dry. Growing or shrinking
 * that vector after start() would leave the bag dangling.
 */
#include "kitchen/customer_order_array.hpp"

#include <algorithm>

#include "kitchen/game_play_tutorial.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "state/my_constants.hpp"

namespace fk {

// Level numbers start at 1: level 1 reads index 0, while level 0 gives -1 and yields nullptr.
LevelDetail* customerOrderArray::currentLevel() {
    int index = MyConstants::CurrentLevel - 1;
    if (index < 0 || index >= static_cast<int>(levels.size())) return nullptr;
    return &levels[static_cast<size_t>(index)];
}

void customerOrderArray::refuseLevel() {
    std::string store = MyConstants::CurrentWorld + "Store";
    eng::logError(object().path(), ": level ", MyConstants::CurrentLevel, " is not in this scene's table of ",
                  levels.size(), " levels; back to ", store);
    eng::engine().scenes().load(store);
}

void customerOrderArray::dropEmptyOrders() {
    for (size_t l = 0; l < levels.size(); ++l) {
        std::vector<Customer>& entries = levels[l].customers;
        // Runs backwards so that an erase shifts just the entries already checked; three entries
        // are visited as 2, 1, 0.
        for (size_t e = entries.size(); e-- > 0;) {
            const auto& dishes = entries[e].orders;
            bool any =
                std::any_of(dishes.begin(), dishes.end(), [](const auto& dish) { return static_cast<bool>(dish); });
            if (any) continue;
            eng::logWarning(object().path(), ": customer ", e, " of level ", l + 1, " orders no dish; left out");
            entries.erase(entries.begin() + static_cast<long>(e));
        }
    }
}

void customerOrderArray::start() {
    // Before the bag takes pointers into the table.
    dropEmptyOrders();
    LevelDetail* level = currentLevel();
    if (level) {
        for (Customer& entry : level->customers) {
            entry.Direction = 0;
            temp.push_back(&entry);
        }
    } else {
        refuseLevel();
    }
    // Set even after a refused level: a customer then still finds the table and draws a null
    // entry.
    _customerOrderArray = this;
}

void customerOrderArray::refill() {
    if (LevelDetail* level = currentLevel())
        for (Customer& entry : level->customers) temp.push_back(&entry);
}

Customer* customerOrderArray::TakeOrder() {
    return TakeOrder(_GamePlayTutorial::phaseActive());
}

Customer* customerOrderArray::TakeOrder(bool tutorialPhaseActive) {
    if (temp.empty()) refill();
    if (temp.empty()) {
        eng::logError(object().path(), ": level ", MyConstants::CurrentLevel, " has no customer entries to hand out");
        return nullptr;
    }
    if (tutorialPhaseActive) {
        Customer* first = temp.front();
        temp.erase(temp.begin());
        return first;
    }
    // The upper bound is exclusive, so three pointers give 0 to 2. The last entry of one round may
    // open the next.
    int index = eng::engine().random.range(0, static_cast<int>(temp.size()));
    Customer* drawn = temp[static_cast<size_t>(index)];
    temp.erase(temp.begin() + index);
    if (temp.empty()) refill();
    return drawn;
}

void customerOrderArray::describe(eng::TypeBuilder<customerOrderArray>& t) {
    t.field("levels", &customerOrderArray::levels);
}

}  // namespace fk
