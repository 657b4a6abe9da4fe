// The fixed-outcome spinner on a seeded random source: every spin deals fresh
// pictures but each column's middle row always shows the designer's picture,
// no dealt picture repeats within a column, the button stays off until the new
// pictures are dealt, and each spin starts its timer's cooldown again on the
// device clock. Bad content switches the spinner off instead of dealing from
// an empty list.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/ui/controls.hpp"
#include "state/timer.hpp"
#include "stores/slot_machine.hpp"
#include "support/engine_test.hpp"

namespace {

constexpr int Columns = 3;
constexpr int Rows = 4;
// In milliseconds, whereas the device clock is advanced in seconds; the tests divide by 1000 to
// get 60 s.
constexpr float CooldownMs = 60000;

class Spinner : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::registerTestTypes();
        eng::DriverOptions o = testing_support::testContent();
        // A fixed seed deals the same pictures on every run, so the checks on random rows cannot
        // pass or fail by chance.
        o.seed = 11;
        o.deviceTime = eng::DateTime{2024, 3, 9, 14, 30, 0, 0};
        d_ = std::make_unique<eng::TestDriver>(o);
        ASSERT_TRUE(d_->loadScene("DrawEmpty"));
    }

    // A spinner of three columns of four rows over six pictures, built before it starts.
    fk::SlotMachine& build(std::vector<int> fixed = {4, 0, 5}, int rows = Rows, int pictures = 6) {
        eng::Object* root = eng::createObject("Spinner");
        // Kept inactive while it is put together, so nothing starts before the pictures, fixed
        // positions, timer and columns are all in place.
        root->setActive(false);
        auto* timerObject = eng::createObject("Cooldown", root);
        timer_ = timerObject->add<fk::Timer>();
        timer_->msToWait = CooldownMs;
        timer_->KEY = "SpinnerCooldown";
        timer_->IsFirstTime = "SpinnerCooldownFirst";
        button_ = root->add<eng::Button>();
        spinner_ = root->add<fk::SlotMachine>();
        for (int p = 0; p < pictures; ++p) spinner_->items.push_back({"picture" + std::to_string(p)});
        spinner_->a = fixed;
        spinner_->timer = timer_;
        for (int c = 0; c < Columns; ++c) {
            eng::Object* column = eng::createObject("Column" + std::to_string(c), root);
            // Not drawn: the pictures are names only.
            for (int r = 0; r < rows; ++r)
                eng::createObject("Row" + std::to_string(r), column)->add<eng::SpriteRenderer>()->setEnabled(false);
            spinner_->imgs1.push_back(column);
        }
        eng::MethodCall spin;
        // The click is delivered by method name to the root, the object that carries the
        // SlotMachine.
        spin.target.reset(root);
        spin.method = "OnClickSpin";
        button_->onClick.push_back(spin);
        root->setActive(true);
        // One step lets the components start and the first deal happen, so callers get a spinner
        // that is either dealt or switched off.
        d_->step();
        return *spinner_;
    }
    // Rows are read in child order, the order in which build created them, so row 1 is the second
    // child.
    std::string shown(int column, int row) {
        return spinner_->imgs1[static_cast<size_t>(column)]->child(static_cast<size_t>(row))->get<eng::SpriteRenderer>()->picture.name;
    }
    // Row 1 is compared with the fixed index in a: with {4, 0, 5} the first column must show
    // picture4. The other rows go into a set whose insert fails on a repeat. Row 1 stays out of
    // that set, so a fixed picture that also turns up elsewhere in its column is no failure.
    void expectDealt() {
        for (int c = 0; c < Columns; ++c) {
            EXPECT_EQ(shown(c, 1), "picture" + std::to_string(spinner_->a[static_cast<size_t>(c)])) << "column " << c;
            std::set<std::string> dealt;
            for (int r = 0; r < Rows; ++r)
                if (r != 1) {
                    EXPECT_TRUE(dealt.insert(shown(c, r)).second) << "column " << c << " repeats " << shown(c, r);
                }
        }
    }

    std::unique_ptr<eng::TestDriver> d_;
    // Plain pointers to components on engine objects, set anew by each build call.
    fk::SlotMachine* spinner_ = nullptr;
    fk::Timer* timer_ = nullptr;
    eng::Button* button_ = nullptr;
};

TEST_F(Spinner, EverySpinShowsTheFixedMiddleRowsAndRestartsTheCooldown) {
    build();
    EXPECT_TRUE(button_->interactable) << "dealt when it starts";
    expectDealt();
    EXPECT_TRUE(spinner_->list.size() == spinner_->items.size()) << "one fresh copy of the pictures";

    std::set<std::string> topRows;
    for (int spinNo = 0; spinNo < 6; ++spinNo) {
        SCOPED_TRACE("spin " + std::to_string(spinNo));
        // 61 s, one more than the cooldown, so the timer is ready before each tap.
        d_->deviceClock()->advanceSeconds(CooldownMs / 1000 + 1);
        ASSERT_TRUE(timer_->IsTimerReady()) << "the last cooldown is over";

        button_->click();
        EXPECT_FALSE(button_->interactable) << "off from the tap";
        EXPECT_FALSE(timer_->IsTimerReady()) << "the spin started the cooldown again";
        // The column is back at its start height within the tap itself, before time moves on.
        EXPECT_EQ(spinner_->imgs1[0]->localPosition().y, fk::SlotMachine::StartHeight);
        button_->click();  // ignored while it is off
        // 0.25 s and then 0.35 s after the tap lie on either side of the 0.3 s deal.
        d_->advance(0.25);
        EXPECT_FALSE(button_->interactable) << "still rolling";
        d_->advance(0.1);
        EXPECT_TRUE(button_->interactable) << "dealt again 0.3 s after the tap";
        expectDealt();
        topRows.insert(shown(0, 0));
        // Now 0.95 s after the tap, long enough for the third column to settle.
        d_->advance(0.6);
        EXPECT_NEAR(spinner_->imgs1[2]->localPosition().y, fk::SlotMachine::EndHeight, 0.01) << "the last column rolled in";
    }
    EXPECT_GT(topRows.size(), 1u) << "the other rows are dealt at random";

    // 55 s leaves the cooldown running; the 6 s after it bring the total to 61 s, past its end.
    d_->deviceClock()->advanceSeconds(CooldownMs / 1000 - 5);
    EXPECT_FALSE(timer_->IsTimerReady());
    d_->deviceClock()->advanceSeconds(6);
    EXPECT_TRUE(timer_->IsTimerReady());
}

TEST_F(Spinner, BadContentSwitchesItOff) {
    struct Case {
        const char* what;
        std::vector<int> fixed;
        int rows, pictures;
    };
    // Six pictures allow fixed indexes 0 to 5, so 6 and -1 are both out of range. Seven rows
    // cannot be filled from six pictures without a repeat, and a single row has no row 1.
    const Case cases[] = {
        {"a fixed picture outside the set", {1, 6, 2}, Rows, 6},
        {"a negative fixed picture", {-1, 0, 0}, Rows, 6},
        {"a column without its fixed position", {1, 2}, Rows, 6},
        {"more rows than pictures", {0, 1, 2}, 7, 6},
        {"no middle row", {0, 0, 0}, 1, 6},
        {"no pictures", {}, Rows, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Must exist before build, since the message is logged while the spinner starts.
        eng::LogCapture log;
        build(c.fixed, c.rows, c.pictures);
        EXPECT_TRUE(log.contains("switched off"));
        EXPECT_FALSE(button_->interactable);
        const uint64_t cooldownStart = timer_->lastChestOpen;
        // Moves the clock on, so a cooldown started by the call below would show up as a different
        // time.
        d_->deviceClock()->advanceSeconds(10);
        // Called directly because a click on the disabled button would be ignored and would not
        // reach the spinner's own refusal.
        spinner_->OnClickSpin();
        d_->advance(0.5);
        EXPECT_FALSE(button_->interactable);
        EXPECT_EQ(timer_->lastChestOpen, cooldownStart) << "no spin, no new cooldown";
        // Clears this case's spinner away before the next case builds its own.
        eng::destroy(&spinner_->object());
        d_->step();
    }
}

}  // namespace
