// Counting by one and by amounts, on the achievement list and on the task
// list alike: below, at and above the target, and from a counter that a reset
// left at or above it. An item completes once, whenever its counter reaches or
// passes its target.
#include <gtest/gtest.h>

#include "progress_test_support.hpp"

using namespace fk;
using namespace progress_tests;
using state_tests::savedIn;
using state_tests::TempFolder;

namespace {

enum class List { Achievements, Tasks };
enum class Step { One, Amount };

// Both items counted here have the target 10: achievement 12 ("Dirty Chef")
// and the Burger Diner's "Task2" ("Serve 10 burgers").
constexpr int kAchievement = 12;
constexpr const char* kTask = "Task2";
constexpr int kTarget = 10;

struct CountCase {
    const char* name;
    int startAt;  // set with reset(id, n) first
    Step step;
    int amount;
    int countAfter;
    bool completes;
};

void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

class Counting : public ::testing::TestWithParam<std::tuple<CountCase, List>> {
protected:
    state_tests::ConstantsGuard constants;
    TempFolder folder;
};

// The list under test, seen through one small interface.
struct Counted {
    List list;
    void reset(int n) const {
        if (list == List::Achievements) achievements().reset(kAchievement, n);
        else tasks().reset(kTask, n);
    }
    bool count(Step step, int amount) const {
        if (list == List::Achievements)
            return step == Step::One ? achievements().IncreaseTaskCount(kAchievement, "dirty chef")
                                     : achievements().IncreaseTaskCountByGivenAmount(kAchievement, "dirty chef", amount);
        return step == Step::One ? tasks().IncreaseTaskCount(kTask, "serving")
                                 : tasks().IncreaseTaskCountByAmount(kTask, "serving", amount);
    }
    bool open() const {
        return list == List::Achievements ? !achievements().CheckStatus(kAchievement, "") : !tasks().CheckStatus(kTask, "");
    }
    int counter() const {
        return list == List::Achievements ? achievements().achivement.at(kAchievement)->currentcount
                                          : tasks().task.at(kTask)->curentcount;
    }
    int unclaimed() const {
        return list == List::Achievements ? achievements().NoOfTaskToBeClaimed() : tasks().NoOfTaskToBeClaimed();
    }
    int counterOnDisk(const std::filesystem::path& folder) const {
        return list == List::Achievements ? achievementOnDisk(folder, kAchievement).count
                                          : taskCountOnDisk(folder, "City1", kTask);
    }
};

TEST_P(Counting, CompletesOnceTheCounterReachesOrPassesTheTarget) {
    const auto& [c, list] = GetParam();
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    pickWorld("City1");
    Counted item{list};
    ASSERT_EQ(list == List::Achievements ? achievements().achivement.at(kAchievement)->totalcount
                                         : tasks().task.at(kTask)->TotalReqCount,
              kTarget);

    item.reset(c.startAt);
    EXPECT_TRUE(item.open()) << "a reset never completes";
    EXPECT_EQ(item.count(c.step, c.amount), c.completes);
    EXPECT_EQ(item.counter(), c.countAfter);
    EXPECT_EQ(item.open(), !c.completes);
    EXPECT_EQ(item.unclaimed(), c.completes ? 1 : 0);

    if (c.completes) {
        // Only once: counting a completed item again does not complete it again.
        EXPECT_FALSE(item.count(c.step, c.amount));
        EXPECT_EQ(item.unclaimed(), 1);
    }

    d.advance(2.5);  // the queue has written every count by now
    EXPECT_EQ(item.counterOnDisk(folder.path()), item.counter());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Counting,
    ::testing::Combine(::testing::Values(CountCase{"OneBelow", 8, Step::One, 1, 9, false},
                                         CountCase{"OneReaching", 9, Step::One, 1, 10, true},
                                         CountCase{"OneAfterAResetAtTheTarget", 10, Step::One, 1, 11, true},
                                         CountCase{"OneAfterAResetAboveTheTarget", 14, Step::One, 1, 15, true},
                                         CountCase{"AmountBelow", 2, Step::Amount, 4, 6, false},
                                         CountCase{"AmountReaching", 6, Step::Amount, 4, 10, true},
                                         CountCase{"AmountSteppingOver", 8, Step::Amount, 4, 12, true},
                                         CountCase{"AmountFarAbove", 0, Step::Amount, 25, 25, true}),
                       ::testing::Values(List::Achievements, List::Tasks)),
    [](const ::testing::TestParamInfo<std::tuple<CountCase, List>>& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == List::Achievements ? "_Achievement" : "_Task");
    });

}  // namespace
