/*
 * Walks the player through the objects in Tutorials: start() shows the step at tutorial_count, and
 * UpdateCount() swaps it for the next one until the list runs out.
 */
#include "shell/selection_tutorial.hpp"

#include "state/sound_controller.hpp"

namespace fk {

eng::Object* _SelectionTutorial::step(int index) const {
    // An empty list or a start past its end has no step to show.
    if (index < 0 || index >= static_cast<int>(Tutorials.size())) return nullptr;
    return Tutorials[static_cast<size_t>(index)].get();
}

void _SelectionTutorial::start() {
    if (eng::Object* s = step(tutorial_count)) s->setActive(true);
}

void _SelectionTutorial::UpdateCount() {
    if (SoundController* sound = SoundController::_SoundController.get()) sound->playStarSound();
    if (eng::Object* s = step(tutorial_count)) s->setActive(false);
    // The size is cast to int so that an empty list gives -1 and ends at once. With 3 steps,
    // counts 0 and 1 move on, and count 2 hides the whole object.
    if (tutorial_count >= static_cast<int>(Tutorials.size()) - 1) {
        object().setActive(false);
        return;
    }
    ++tutorial_count;
    if (eng::Object* s = step(tutorial_count)) s->setActive(true);
}

void _SelectionTutorial::describe(eng::TypeBuilder<_SelectionTutorial>& t) {
    t.field("Tutorials", &_SelectionTutorial::Tutorials);
    t.field("tutorial_count", &_SelectionTutorial::tutorial_count);
    t.method("UpdateCount", &_SelectionTutorial::UpdateCount);
}

}  // namespace fk
