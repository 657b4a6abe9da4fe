// The casino slot machine on the globe: its prize table, the reels it builds
// and how they run on from the last spin, the order in which they stop, the
// free and paid phases with the out-of-money pop-up, and bad machine content,
// which switches the machine off instead of hanging the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "casino_fixture.hpp"
#include "platform/core/log.hpp"
#include "platform/draw/draw_list.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/ui/graphic.hpp"

using namespace casino_tests;
using fk::_VegasSlots;

namespace {

// Checks the slot machine from its prize table up to full spins played through the headless
// driver. The prize cases call the pure lookup, while the machine tests first set up the globe
// with a gem count and a number of free spins already used, then open the casino and tap its
// buttons. A tap builds new reels and fixes the face icons at once, the reels then stop in turn,
// and the result is paid after the last one. Three used free spins move the machine to the paid
// phase, where a spin costs one gem.
TEST(CasinoPrizes, TheTableByPairsIconAndBet) {
    struct Case {
        int count, icon, bet;
        _VegasSlots::Prize prize;
    };
    // The first number is coins, the second gems, and the text is what the player reads. One match
    // on icons 0 to 2 pays half the bet cut to a whole number, so 25 gives 12. Three of icon 0 pay
    // one and a half times the bet: 25 gives 37 coins, but the text keeps "37.5". Icons 3 to 5 pay
    // gems, and a count of 0 or three of icon 6 pay nothing.
    const Case cases[] = {
        {1, 0, 25, {12, 0, "12"}},    {1, 1, 25, {12, 0, "12"}},   {1, 2, 25, {12, 0, "12"}},
        {1, 3, 25, {0, 1, "1"}},      {1, 4, 25, {0, 2, "2"}},     {1, 5, 25, {0, 3, "3"}},
        {3, 0, 25, {37, 0, "37.5"}},  {3, 0, 50, {75, 0, "75"}},   {3, 1, 25, {50, 0, "50"}},
        {3, 2, 25, {75, 0, "75"}},    {3, 3, 25, {0, 5, "5"}},     {3, 4, 100, {0, 10, "10"}},
        {3, 5, 20, {0, 15, "15"}},    {2, 1, 20, {40, 0, "40"}},   {3, 6, 100, {}},
        {0, 0, 100, {}},              {1, 7, 20, {10, 0, "10"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(_VegasSlots::prizeFor(c.count, c.icon, c.bet), c.prize)
            << "count " << c.count << ", icon " << c.icon << ", bet " << c.bet;
}

class CasinoMachine : public CasinoFixture {};

TEST_F(CasinoMachine, OpensInTheFreePhaseWithThreeReelsOfGrowingLength) {
    openGlobe(5, 0);
    openCasino();
    EXPECT_TRUE(active(FreeSpin));
    EXPECT_FALSE(active(PaidSpins));
    ASSERT_EQ(machine().no_of_reels, 3);
    for (int r = 0; r < 3; ++r) {
        eng::Object* reel = driver().find(std::string(Machine) + "/Reel " + std::to_string(r));
        ASSERT_TRUE(reel);
        // Each reel is four slots longer than the one before: 12, 16 and 20. The extra length is
        // what makes the later reels stop later.
        const size_t slots = 12 + 4 * static_cast<size_t>(r);
        EXPECT_EQ(reel->childCount(), slots);
        EXPECT_EQ(reel->localPosition().y, -100) << "slots 0 to 2 show in the window";
        // A slot is 100 high, and slot k is in the middle row when the reel stands at -100 * k.
        // The 12-slot reel therefore ends at 100 * (2 - 12) = -1000, with slot 10 in the middle.
        EXPECT_EQ(machine().reels[static_cast<size_t>(r)].targetPosition, 100.0f * (2 - static_cast<float>(slots)));
        // The face icons are what the last three slots will show once the reel has stopped.
        const auto& order = machine().reels[static_cast<size_t>(r)].slotOrder;
        // The face icons hold three entries per reel, top to bottom, while the slots count
        // upwards, so the top face is the last slot and the bottom face the third from the end.
        EXPECT_EQ(machine().middleIcon(r), order[slots - 2].ID);
        EXPECT_EQ(machine().faceIcons[static_cast<size_t>(r * 3)], order[slots - 1].ID);
        EXPECT_EQ(machine().faceIcons[static_cast<size_t>(r * 3 + 2)], order[slots - 3].ID);
    }
}

TEST_F(CasinoMachine, ClosesAndOpensAgainInFrontWithTheWalletBarAbove) {
    openGlobe(5, 0);
    // The second round catches an opening that relies on the sibling order or scale left over from
    // the first.
    for (int opening = 0; opening < 2; ++opening) {
        openCasino();
        eng::Object* casino = driver().find(Casino);
        eng::Object* canvas = casino->parent();
        EXPECT_EQ(canvas->child(canvas->childCount() - 1)->name(), "TopBar");
        EXPECT_GT(casino->siblingIndex(), driver().find("/Canvas/WorldCard")->siblingIndex());
        EXPECT_EQ(casino->localScale().x, 1);
        ASSERT_TRUE(driver().tap("/Canvas/Casino/Panel/Close"));
        driver().step();
        EXPECT_FALSE(active(Casino));
    }
}

TEST_F(CasinoMachine, TheWindowClipsTheReels) {
    openGlobe(5, 0);
    openCasino();
    // Slot 9 lies far above the three visible rows before a spin, so the clip rectangle is what
    // hides it.
    const std::string slot = std::string(Machine) + "/Reel 1/Slot 9";
    const eng::DrawBatch* drawn = nullptr;
    for (const auto& b : driver().backend().drawList().batches())
        if (b.source() == slot) drawn = &b;
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(drawn->clipped);
    const eng::Rect window = drawn->clip;
    EXPECT_GT(window.w, 0);
    EXPECT_LT(window.h, 400) << "three rows of the reels, not the whole reel";
}

TEST_F(CasinoMachine, ReelsStopFromTheFirstToTheLastAndSettleOnTheirTarget) {
    openGlobe(5, 3);
    openCasino();
    ASSERT_TRUE(driver().tap(bet(20)));
    // Zero stands for "not seen stopped yet", so the first frame that finds a reel at rest is
    // recorded and later frames leave it alone.
    std::vector<uint64_t> stoppedAt(3, 0);
    ASSERT_TRUE(driver().stepUntil(
        [&] {
            for (size_t r = 0; r < 3; ++r)
                if (!stoppedAt[r] && !machine().reels[r].spinning) stoppedAt[r] = engine().time.frameCount;
            return !machine().spinning;
        },
        600));
    EXPECT_LT(stoppedAt[0], stoppedAt[1]);
    EXPECT_LT(stoppedAt[1], stoppedAt[2]);
    // About 1.4, 1.7 and 2.0 seconds at 60 frames a second.
    EXPECT_NEAR(static_cast<double>(stoppedAt[2] - stoppedAt[0]) / 60.0, 0.55, 0.2);
    // A reel counts as stopped while it is still past its target, so the position is compared
    // after the settling movement has had time to end.
    driver().advance(1.5);
    for (const fk::_ReelInfo& reel : machine().reels)
        EXPECT_NEAR(reel.reel->localPosition().y, reel.targetPosition, 0.5) << "settled back from the overshoot";
}

TEST_F(CasinoMachine, ReelsOfOneLengthStopTogetherAndTheResultIsTakenOnce) {
    openGlobe(5, 3);
    openCasino();
    // The reels are rebuilt on each spin, so a change made after opening still takes effect on the
    // next tap.
    machine().iconsPerReelDifference = 0;
    const int gemsBefore = wallet().TotalGems();
    ASSERT_TRUE(driver().tap(bet(100)));
    ASSERT_TRUE(driver().stepUntil([&] { return !machine().reels[0].spinning; }, 600));
    EXPECT_FALSE(machine().reels[2].spinning) << "the same frame";
    EXPECT_FALSE(machine().spinning);
    const Payment paid = expectedPayment(middles(), 100);
    // A second payment would arrive in later frames, so the wallet is read a second after the
    // stop. Three of icon 3, for example, must leave 5 - 1 + 5 = 9 gems.
    driver().advance(1.0);
    EXPECT_EQ(wallet().TotalGems(), gemsBefore - 1 + paid.gems) << "paid once";
}

TEST_F(CasinoMachine, TheNextSpinRunsOnFromWhereTheReelsStopped) {
    openGlobe(5, 0);
    openCasino();
    ASSERT_TRUE(spin(FreeSpin));
    // This has to be a copy, because the next tap overwrites the face icons in the same call.
    const std::vector<int> shown = machine().faceIcons;
    ASSERT_TRUE(driver().tap(FreeSpin));
    for (size_t r = 0; r < 3; ++r) {
        const auto& order = machine().reels[r].slotOrder;
        EXPECT_EQ(order[0].ID, shown[r * 3 + 2]) << "bottom";
        EXPECT_EQ(order[1].ID, shown[r * 3 + 1]) << "middle";
        EXPECT_EQ(order[2].ID, shown[r * 3]) << "top";
    }
    EXPECT_EQ(machine().prevFaceIcons, shown);
    // The old reels leave the tree by the next frame. Counting after the step shows three children
    // and not six.
    driver().step();
    EXPECT_EQ(driver().find(std::string(Machine))->childCount(), 3u) << "the old reels are gone";
}

TEST_F(CasinoMachine, WithoutGemsThePaidPhaseAsksForOneAndDoesNotSpin) {
    openGlobe(0, 3);
    openCasino();
    EXPECT_FALSE(active(FreeSpin));
    EXPECT_TRUE(active(PaidSpins));
    ASSERT_TRUE(driver().tap(bet(50)));
    EXPECT_FALSE(machine().spinning);
    EXPECT_TRUE(active("/Canvas/OutOfMoney"));
    EXPECT_TRUE(active("/Canvas/OutOfMoney/Panel/NoGems"));
    EXPECT_EQ(wallet().TotalGems(), 0);
    // The refused spin must leave the free-spin count alone as well as the wallet.
    EXPECT_EQ(prefs().getInt(_VegasSlots::TrialsKey, 0), 3);
}

TEST_F(CasinoMachine, TheLastFreeSpinNeedsNoGems) {
    openGlobe(0, 2);
    openCasino();
    ASSERT_TRUE(spin(FreeSpin));
    // The third free spin is counted even with an empty wallet, and that count is what changes the
    // phase.
    EXPECT_EQ(prefs().getInt(_VegasSlots::TrialsKey, 0), 3);
    EXPECT_FALSE(active(FreeSpin));
    EXPECT_TRUE(active(PaidSpins));
    EXPECT_FALSE(active("/Canvas/OutOfMoney"));
}

TEST_F(CasinoMachine, ATapWhileTheReelsRunIsIgnored) {
    openGlobe(5, 3);
    openCasino();
    ASSERT_TRUE(driver().tap(bet(20)));
    const std::vector<int> faces = machine().faceIcons;
    // Ten frames are about 0.17 seconds, well before the first reel stops at about 1.4.
    driver().step(10);
    ASSERT_TRUE(driver().tap(bet(100)));
    EXPECT_EQ(machine().bet, 20);
    EXPECT_EQ(machine().faceIcons, faces) << "no new reels";
    EXPECT_EQ(wallet().TotalGems(), 4) << "one gem for one spin";
}

TEST_F(CasinoMachine, ANoMatchSaysTryAgainPaysNothingAndStillSavesTheWallet) {
    openGlobe(50, 3);
    openCasino();
    // Spin on this seed until a spin matches nothing.
    for (int attempt = 0; attempt < 30; ++attempt) {
        const int coins = wallet().TotalCurrency();
        const int gems = wallet().TotalGems();
        ASSERT_TRUE(driver().tap(bet(100)));
        // The file is deleted after the tap, so finding it again proves a save made once the
        // result was known and not one made when the stake was taken.
        std::filesystem::remove(folder_.path() / "Currency.dat");
        ASSERT_TRUE(driver().stepUntil([this] { return !machine().spinning; }, 600));
        if (machine().count != 0) continue;
        EXPECT_EQ(text(ResultLine), "... Try Again ...");
        EXPECT_EQ(wallet().TotalCurrency(), coins);
        EXPECT_EQ(wallet().TotalGems(), gems - 1);
        EXPECT_TRUE(std::filesystem::exists(folder_.path() / "Currency.dat")) << "saved after the result";
        EXPECT_FALSE(active("/Canvas/Casino/Panel/CoinWin"));
        EXPECT_FALSE(active("/Canvas/Casino/Panel/GemWin"));
        return;
    }
    FAIL() << "no spin without a match";
}

// Bad machine content switches the machine off with a logged error instead of
// looping for ever or reading outside its tables.
TEST_F(CasinoMachine, BadContentSwitchesTheMachineOff) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*spoil)(_VegasSlots&);
    };
    const Case cases[] = {
        {"an empty icon table", [](_VegasSlots& m) { m.iconInfo.clear(); }},
        {"no reels", [](_VegasSlots& m) { m.reels.clear(); }},
        {"reels of two slots", [](_VegasSlots& m) { m.IconsPerReel = 2; }},
        {"a negative difference", [](_VegasSlots& m) { m.iconsPerReelDifference = -5; }},
        {"an unknown frequency", [](_VegasSlots& m) { m.iconInfo[2].frequency = static_cast<fk::IconInfo::Frequency>(900); }},
        {"reels that never move", [](_VegasSlots& m) { m.spinSpeed = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openGlobe(5, 0);
        // The machine has not started yet: it starts when the casino first shows.
        c.spoil(machine());
        // Capturing starts after the globe is open, so the message must come from the machine's
        // own start.
        eng::LogCapture log;
        openCasino();
        EXPECT_TRUE(log.contains("switched off"));
        EXPECT_FALSE(machine().enabled());
        EXPECT_FALSE(active(FreeSpin));
        EXPECT_FALSE(active(PaidSpins));
        // Both button groups are hidden, so the spin is called directly to show that the machine
        // itself refuses it.
        machine().Spin(50);
        EXPECT_FALSE(machine().spinning);
        EXPECT_EQ(prefs().getInt(_VegasSlots::TrialsKey, 0), 0) << "no free spin used";
    }
}

}  // namespace
