// A step tutorial: a list of step objects shown one at a time. The globe's
// first-run tutorial uses it, and so do the store screens for theirs.
#pragma once

#include <vector>

#include "platform/core/types.hpp"

namespace fk {

class _SelectionTutorial : public eng::Behaviour {
public:
    std::vector<eng::Ref<eng::Object>> Tutorials;
    int tutorial_count = 0;  // the step on show

    // Hides the step on show and shows the next; after the last step the
    // whole tutorial object hides.
    void UpdateCount();

    void start() override;

    static void describe(eng::TypeBuilder<_SelectionTutorial>& t);

private:
    eng::Object* step(int index) const;
};

}  // namespace fk
