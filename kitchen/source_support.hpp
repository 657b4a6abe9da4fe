// What the plate sources, fillers and ovens share: which holders a station may
// put a part on, putting it there, the tutorial questions they ask, and
// per-level array lookups that survive content with too few entries.
#pragma once

#include <cstddef>
#include <set>
#include <string>

#include "kitchen/game_play_tutorial.hpp"
#include "kitchen/ingredient_detail.hpp"
#include "kitchen/order_manager.hpp"
#include "platform/core/object.hpp"

namespace fk::sources {

// Records a part (already a child of the holder) on it and marks the holder
// not empty. A holder that refuses it gets nothing and the part goes.
bool place(OrderManager& holder, eng::Object& part);


inline bool tutorialRuns(const _GamePlayTutorial* t) { return t && t->_IsTutorialPhaseActive; }
inline bool tutorialAt(const _GamePlayTutorial* t, const std::string& key, int step) {
    return t && t->currentPref == key && t->GetCurrentSequenceCount() == step;
}
// A station that belongs to a tutorial step may work while the tutorial holds
// the level only at that step.
inline bool tutorialAllows(const _GamePlayTutorial* t, const std::string& key, int step) {
    return !tutorialRuns(t) || tutorialAt(t, key, step);
}

// Shows a progress bar at `fill` (0 to 1): the fill of its Image and, for a
// bar drawn in the kitchen by a sprite (no canvas clips it), its x scale.
void showBar(eng::Object* bar, float fill);

// The kitchen item on a template (nullptr without one).
_IngredientDetail* itemOf(const eng::Object* o);

// Index into a per-level or per-place array of `entries` entries: a value past
// the end (or below 0) is clamped to it and reported once per array as a
// content error. -1 for an empty array (reported once as well). Counts too.
class ArrayGuard {
public:
    int index(const eng::Behaviour& owner, int value, size_t entries, const char* array);
    // A count of things taken from a list of `available`, clamped to 0..available.
    int count(const eng::Behaviour& owner, int value, size_t available, const char* list);

private:
    std::set<std::string> reported_;
};

}  // namespace fk::sources
