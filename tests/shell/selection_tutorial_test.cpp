// The step tutorial: steps shown one at a time, the whole tutorial hidden after
// its last step, and lists that hold no step to show.
#include <gtest/gtest.h>

#include "globe_fixture.hpp"
#include "shell/selection_tutorial.hpp"

using namespace shell_tests;

namespace {

// Builds step tutorials out of bare objects in the globe scene and checks which steps are visible.
// make() fills the list and the start index, then runs the frame in which the first step appears;
// each UpdateCount moves on by one, and after the last step the root object is switched off.
// shown() turns the list into one flag per step, so a whole state is compared at once.
class StepTutorial : public GlobeFixture {
protected:
    // A tutorial object with this many steps, all hidden, starting at `first`.
    fk::_SelectionTutorial& make(int steps, int first) {
        eng::Object* root = eng::createObject("StepTutorial");
        auto* t = root->add<fk::_SelectionTutorial>();
        for (int i = 0; i < steps; ++i) {
            eng::Object* s = eng::createObject("Step" + std::to_string(i), root);
            s->setActive(false);
            t->Tutorials.emplace_back(s);
        }
        t->tutorial_count = first;
        // The list and the start index have to be complete before this frame, since the tutorial
        // shows its first step in it without any call.
        driver().step();
        return *t;
    }
    static std::vector<bool> shown(const fk::_SelectionTutorial& t) {
        std::vector<bool> out;
        for (const auto& s : t.Tutorials) out.push_back(s->activeSelf());
        return out;
    }
};

TEST_F(StepTutorial, ShowsOneStepAtATimeAndHidesAfterTheLast) {
    open(GlobeScene);
    fk::_SelectionTutorial& t = make(3, 0);
    EXPECT_EQ(shown(t), (std::vector<bool>{true, false, false}));
    t.UpdateCount();
    EXPECT_EQ(shown(t), (std::vector<bool>{false, true, false}));
    t.UpdateCount();
    EXPECT_EQ(shown(t), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(t.object().activeSelf());
    t.UpdateCount();
    EXPECT_EQ(shown(t), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(t.object().activeSelf());
}

TEST_F(StepTutorial, ListsWithoutAStepToShowShowNothingAndCloseOnTheFirstCount) {
    // With one step, that step shows and the first count closes the tutorial. With no steps, or a
    // start of 5 in a list of 2, nothing shows, and one count still closes it.
    const struct { const char* what; int steps; int first; } cases[] = {
        {"one step", 1, 0},
        {"no steps", 0, 0},
        {"a start past the end", 2, 5},
    };
    open(GlobeScene);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fk::_SelectionTutorial& t = make(c.steps, c.first);
        const bool firstShown = c.steps == 1;
        std::vector<bool> expected(static_cast<size_t>(c.steps), false);
        // Index 0 is touched only when there is exactly one step, so the empty list is never
        // indexed.
        if (firstShown) expected[0] = true;
        EXPECT_EQ(shown(t), expected);
        t.UpdateCount();
        EXPECT_EQ(shown(t), std::vector<bool>(static_cast<size_t>(c.steps), false));
        EXPECT_FALSE(t.object().activeSelf());
    }
}

}  // namespace
