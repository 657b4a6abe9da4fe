// The achievement list on the real canvas and a real "Achivements.dat": the
// first-run file, completion with its banner, claims that pay once, records
// bound to rows by id, bounded loading, the in-run reset, the save queue and
// its flush on quit, the wallet's achievements, and a restart.
#include <gtest/gtest.h>

#include "platform/core/engine.hpp"
#include "progress_test_support.hpp"
#include "state/ui_controller.hpp"

using namespace fk;
using namespace progress_tests;
using state_tests::savedIn;
using state_tests::TempFolder;

namespace {

// Ends with a slash so that a row name and a button path can be appended; the reset test cuts the
// slash off to reach the list object itself.
const std::string kRows = "/AchievementCanvas/AchievementPopup/Panel/List/Viewport/Content/";
const std::string kBanners = "/AchievementCanvas/Banner/BannerSlide/Banners";

// Looks a row up by its achievement id, not by its place in the list, so the result stays the same
// row after rows have been moved. It asks achievements() afresh on each call. The id must belong
// to an existing row, as nothing here checks for a missing one.
AchivementDetail& rowOf(int id) { return *achievements().achivement.at(id); }

// Keeps the order of the file and neither sorts nor drops duplicates, so callers can check where a
// record was written as well as whether it exists. Other children of the root, such as Time, are
// passed over.
std::vector<int> idsOnDisk(const std::filesystem::path& folder) {
    std::vector<int> ids;
    eng::XmlDocument doc = readXml(folder / "Achivements.dat");
    for (pugi::xml_node t : doc.root().children("Task")) ids.push_back(t.attribute("id").as_int());
    return ids;
}

// GoogleTest builds a new fixture for each test, so no test sees another's save files. Each driver
// is a local of the test body and is destroyed before the folder member, which therefore outlives
// the engine that writes into it.
class Achievements : public ::testing::Test {
protected:
    state_tests::ConstantsGuard constants;
    TempFolder folder;
};

TEST_F(Achievements, AFirstRunWritesOneOpenRecordPerRowInRowOrder) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    eng::XmlDocument doc = readXml(folder.path() / "Achivements.dat");
    EXPECT_STREQ(doc.root().first_child().name(), "Time");
    std::vector<int> expected;
    for (int id = 1; id <= 29; ++id) expected.push_back(id);
    EXPECT_EQ(idsOnDisk(folder.path()), expected);
    for (pugi::xml_node t : doc.root().children("Task")) {
        std::vector<std::string> children;
        for (pugi::xml_node c : t.children()) children.push_back(std::string(c.name()) + "=" + c.text().as_string());
        // Comparing the whole vector pins the order of the three children and the capital in
        // "False", not just their values.
        EXPECT_EQ(children, (std::vector<std::string>{"HasClaimed=False", "Completed=False", "CurrentCount=0"}));
    }
    EXPECT_EQ(achievements().NoOfTaskToBeClaimed(), 0);
    // A row shows its progress and waits.
    AchivementDetail& first = rowOf(1);
    EXPECT_TRUE(first.bar->activeSelf());
    EXPECT_FALSE(first.claimBTn->object().activeSelf());
    EXPECT_EQ(first.CurrentCountText->text, "0 / 1");
}

TEST_F(Achievements, ACompletionMovesTheRowUpAndSlidesInItsBanner) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    AchivementController& list = achievements();
    AchivementDetail& first = rowOf(1);
    AchivementDetail& quick = rowOf(18);
    eng::Object* slide = d.find("/AchievementCanvas/Banner/BannerSlide");
    eng::Object* banners = d.find(kBanners);

    // Row 1 has a target of 1, so a single count completes it.
    EXPECT_TRUE(list.IncreaseTaskCount(1, "serve 1 client"));
    EXPECT_TRUE(first.completed);
    EXPECT_TRUE(first.claimBTn->object().activeSelf());
    EXPECT_TRUE(first.claimBTn->interactable);
    EXPECT_FALSE(first.bar->activeSelf());
    EXPECT_EQ(first.rewardText->color, AchivementController::Gold);
    EXPECT_EQ(first.pizza->picture.name, "trophy");
    EXPECT_EQ(first.object().siblingIndex(), 0);
    EXPECT_EQ(list.NoOfTaskToBeClaimed(), 1);
    ASSERT_EQ(banners->childCount(), 1u);
    EXPECT_EQ(banners->child(0)->child(0)->get<eng::Text>()->text, "ACHIVEMENT UNLOCKED: FIRST ORDER");

    d.advance(0.5);
    EXPECT_FLOAT_EQ(slide->localPosition().y, -150.f);
    d.advance(1.0);
    list.IncreaseTaskCountByGivenAmount(18, "", 2);  // a second banner, 1.5 s after the first
    // Row 18 has completed too, as its banner shows, yet its reward text is black where row 1
    // turned gold. The two calls are not interchangeable in what they leave on the row.
    EXPECT_EQ(quick.rewardText->color, AchivementController::Black);
    EXPECT_EQ(banners->childCount(), 2u);
    d.advance(1.6);  // 3.1 s: the first clean-up takes every banner there is
    // The second banner is only 1.6 s old here, so a clean-up that removed banners one at a time
    // by age would leave a count of 1.
    EXPECT_EQ(banners->childCount(), 0u);
    d.advance(3.0);
    EXPECT_FLOAT_EQ(slide->localPosition().y, 150.f);
}

TEST_F(Achievements, AClaimPaysItsRowOnceThroughTheWallet) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    AchivementController& list = achievements();
    list.IncreaseTaskCount(1, "serve 1 client");
    // The claim button sits inside the pop-up, so the list is opened and a frame is run before the
    // tap can reach it.
    list.OnClick();
    d.step();

    ASSERT_TRUE(d.tap(kRows + "Achievement1/Progress/Claim"));
    EXPECT_EQ(wallet().TotalCurrency(), 50);
    EXPECT_EQ(wallet().Totalxp(), 10);
    EXPECT_TRUE(rowOf(1).hasclaimed);
    EXPECT_TRUE(rowOf(1).tick->activeSelf());
    EXPECT_FALSE(rowOf(1).barHolder()->activeSelf());
    EXPECT_EQ(list.NoOfTaskToBeClaimed(), 0);
    // Read without advancing the clock after the tap, so the wallet's file has to be written as
    // part of the claim and not by a later save.
    eng::XmlDocument currency = readXml(folder.path() / "Currency.dat");
    EXPECT_EQ(currency.root().child("Currency").attribute("TotalCurrency").as_int(), 50);

    // A second tap, even in the same frame, and a claim of an open row pay nothing.
    list.OnClickClaim(1);
    list.OnClickClaim(2);
    EXPECT_EQ(wallet().TotalCurrency(), 50);
    EXPECT_EQ(list.NoOfTaskToBeClaimed(), 0);
    // Achievement records go through the spaced save queue, unlike the currency file above, so
    // time must pass before the claim can be read from disk.
    d.advance(1.0);
    AchievementRecord record = achievementOnDisk(folder.path(), 1);
    EXPECT_TRUE(record.completed);
    EXPECT_TRUE(record.hasClaimed);
}

TEST_F(Achievements, EachClaimButtonPaysItsOwnRowWhereverTheRowHasMoved) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    AchivementController& list = achievements();
    list.IncreaseTaskCount(5, "neagtive balance");  // 20 coins
    list.IncreaseTaskCount(1, "serve 1 client");    // 50 coins, now above row 5
    ASSERT_EQ(rowOf(1).object().siblingIndex(), 0);
    list.OnClick();
    d.step();
    // Row 1 now holds index 0 and has pushed row 5 down. A button tied to a list position could
    // pay row 1's 50 coins; 20 shows that the click carried row 5's own id.
    rowOf(5).claimBTn->click();
    EXPECT_EQ(wallet().TotalCurrency(), 20);
    EXPECT_TRUE(rowOf(5).hasclaimed);
    EXPECT_FALSE(rowOf(1).hasclaimed);
}

TEST_F(Achievements, RecordsAreFoundByIdAndMissingRowsAreAppended) {
    std::string file = "<item><Time value=\"2024-01-01T10:00:00\"/>";
    // Takes the flags as text so that a record can be spelled just as the first-run file spells
    // it, with "True" and "False".
    auto record = [](int id, const char* claimed, const char* completed, const char* count) {
        return "<Task id=\"" + std::to_string(id) + "\"><HasClaimed>" + claimed + "</HasClaimed><Completed>" + completed +
               "</Completed><CurrentCount>" + count + "</CurrentCount></Task>";
    };
    // Written in another order than the rows, without ids 5 and 6, with an id no row has.
    for (int id = 29; id >= 1; --id) {
        if (id == 5 || id == 6) continue;
        // The special rows cover the states a load must tell apart: row 3 is completed but
        // unclaimed, row 2 is claimed, and row 7 is partly counted.
        if (id == 3) file += record(3, "False", "True", "4");
        else if (id == 2) file += record(2, "True", "True", "5");
        else if (id == 7) file += record(7, "False", "False", "1200");
        else file += record(id, "False", "False", "0");
        // Placed in the middle of the file, so a loader that paired records with rows by position
        // would also go wrong on the records after it.
        if (id == 20) file += record(99, "False", "False", "7");
    }
    file += "</item>";
    writeText(folder.path() / "Achivements.dat", file);

    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    EXPECT_TRUE(rowOf(3).completed);
    EXPECT_TRUE(rowOf(3).claimBTn->object().activeSelf());
    EXPECT_TRUE(rowOf(2).hasclaimed);
    EXPECT_TRUE(rowOf(2).tick->activeSelf());
    EXPECT_EQ(rowOf(7).currentcount, 1200);
    EXPECT_EQ(rowOf(7).CurrentCountText->text, "1200 / 10000");
    // Only row 3 counts: row 2 is completed but already claimed, and row 7 stands at 1200 of
    // 10000.
    EXPECT_EQ(achievements().NoOfTaskToBeClaimed(), 1);

    d.advance(1.0);  // the two new records, one save delay apart
    std::vector<int> ids = idsOnDisk(folder.path());
    // The file held 27 known ids (29 less 5 and 6) plus id 99, which makes 28; the two appended
    // records bring it to 30.
    ASSERT_EQ(ids.size(), 30u);
    EXPECT_EQ(ids[ids.size() - 2], 5);
    EXPECT_EQ(ids.back(), 6);
    EXPECT_TRUE(achievementOnDisk(folder.path(), 99).found) << "a record without a row stays in the file";
    EXPECT_EQ(achievementOnDisk(folder.path(), 99).count, 7);
}

TEST_F(Achievements, LoadingBoundsWhatTheRecordsHold) {
    // Each record breaks a different expectation. Row 1 has a flag that is neither true nor false
    // and a count of -4, which load as false and 0. Row 2 lacks HasClaimed and has a word for a
    // count, which also load as false and 0. Row 3 has a lower-case flag and an unknown child, and
    // still loads in full. The file has no Time element either.
    writeText(folder.path() / "Achivements.dat",
              "<item><Task id=\"1\"><HasClaimed>False</HasClaimed><Completed>perhaps</Completed>"
              "<CurrentCount>-4</CurrentCount></Task>"
              "<Task id=\"2\"><Completed>False</Completed><CurrentCount>many</CurrentCount></Task>"
              "<Task id=\"3\"><HasClaimed>False</HasClaimed><Completed>true</Completed><CurrentCount>9</CurrentCount>"
              "<Extra>1</Extra></Task></item>");
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    EXPECT_FALSE(rowOf(1).completed);
    EXPECT_EQ(rowOf(1).currentcount, 0);
    EXPECT_EQ(rowOf(2).currentcount, 0);
    EXPECT_FALSE(rowOf(2).hasclaimed);
    EXPECT_TRUE(rowOf(3).completed) << "flags are read in either case";
    EXPECT_EQ(rowOf(3).currentcount, 9);
}

TEST_F(Achievements, AfterAResetEveryRowStartsOverAndTheListGoesOnCounting) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    AchivementController& list = achievements();
    list.IncreaseTaskCount(1, "serve 1 client");
    list.OnClickClaim(1);
    list.IncreaseTaskCount(5, "neagtive balance");
    // Leaves three different states for the reset to undo: row 1 claimed, row 5 completed and
    // unclaimed, row 7 partly counted.
    list.IncreaseTaskCountByGivenAmount(7, "investor", 300);

    list.reset();
    EXPECT_EQ(list.NoOfTaskToBeClaimed(), 0);
    for (int id : {1, 5, 7}) {
        AchivementDetail& r = rowOf(id);
        EXPECT_FALSE(r.completed) << id;
        EXPECT_FALSE(r.hasclaimed) << id;
        EXPECT_EQ(r.currentcount, 0) << id;
        EXPECT_TRUE(r.bar->activeSelf()) << id;
        EXPECT_TRUE(r.barHolder()->activeSelf()) << id;
        EXPECT_FALSE(r.claimBTn->object().activeSelf()) << id;
        EXPECT_FALSE(r.tick->activeSelf()) << id;
        EXPECT_EQ(r.pizza->picture.name, "medal") << id;
    }
    // Back in their laid-out order.
    eng::Object* content = d.find(kRows.substr(0, kRows.size() - 1));
    // Rows 1 and 5 moved when they completed, so this holds only if the reset puts them back:
    // index 0 holds id 1, and index 28 holds id 29.
    for (int i = 0; i < 29; ++i) EXPECT_EQ(content->child(i)->get<AchivementDetail>()->id, i + 1);

    // The full reset empties the file too; what is counted from then on is kept.
    d.advance(3.0);
    // Written after three seconds so that saves queued earlier are done and do not land on top of
    // the empty file. From here no record exists for any row, so the saves below must create the
    // ones they need.
    writeText(folder.path() / "Achivements.dat", "<item/>");
    EXPECT_FALSE(list.CheckStatus(1, "serve 1 client"));
    EXPECT_TRUE(list.IncreaseTaskCount(1, "serve 1 client"));
    list.OnClickClaim(1);
    // 50 coins from the claim before the reset and 50 from this one; resetting the list leaves the
    // wallet's balance alone.
    EXPECT_EQ(wallet().TotalCurrency(), 100) << "paid again after the reset";
    list.IncreaseTaskCount(8, "Serve 200 drinks");
    d.advance(1.0);
    AchievementRecord first = achievementOnDisk(folder.path(), 1);
    EXPECT_TRUE(first.completed && first.hasClaimed);
    EXPECT_EQ(achievementOnDisk(folder.path(), 8).count, 1);
}

TEST_F(Achievements, SavesAreSpacedByTheQueueAndWrittenAtOnceOnQuit) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    // Lets saves left from loading finish, so the queue is idle and the first count below can be
    // written without waiting.
    d.advance(1.0);
    AchivementController& list = achievements();
    list.IncreaseTaskCount(9, "serve 700 customer");
    list.IncreaseTaskCount(21, "lose 500 customer");
    list.IncreaseTaskCount(27, "burn 100 dishes");
    EXPECT_EQ(achievementOnDisk(folder.path(), 9).count, 1) << "the first is written at once";
    EXPECT_EQ(achievementOnDisk(folder.path(), 21).count, 0);
    // With saves about 0.4 s apart, the second is due near 0.4 s and the third near 0.8 s. The
    // checks at 0.45 s and 0.85 s fall just after each.
    d.advance(0.45);
    EXPECT_EQ(achievementOnDisk(folder.path(), 21).count, 1);
    EXPECT_EQ(achievementOnDisk(folder.path(), 27).count, 0);
    d.advance(0.4);
    EXPECT_EQ(achievementOnDisk(folder.path(), 27).count, 1);

    list.IncreaseTaskCount(9, "serve 700 customer");   // busy: waits
    list.IncreaseTaskCount(21, "lose 500 customer");
    list.IncreaseTaskCount(21, "lose 500 customer");
    // No time passes between the counts and the quit, so whatever is still waiting must be written
    // by the quit itself. Row 9 goes from 1 to 2, and row 21 from 1 to 3 through its two counts.
    d.engine().applicationQuit();
    EXPECT_EQ(achievementOnDisk(folder.path(), 9).count, 2);
    EXPECT_EQ(achievementOnDisk(folder.path(), 21).count, 3);
}

TEST_F(Achievements, TheWalletCountsGemsSpentAndTheLevelsReached) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    CurrencyController& w = wallet();
    w.TotalGems(60);
    w.SpendGems(7);
    w.SpendGems(5);
    // The row counts gems, not purchases: 7 + 5 gives 12, where counting calls would give 2.
    EXPECT_EQ(rowOf(11).currentcount, 12);

    // Puts the wallet one award short of level 10, since 100 experience meets the target of 100.
    // Row 13 completes at that level while row 29 must stay open until level 20, which the second
    // half reaches the same way.
    w.CurrentExperienceLevel = 9;
    w.TargetExperienceLevel = 100;
    w.SaveDetails();
    w.Updatexp(100);
    EXPECT_EQ(w.CurrentExperienceLevel, 10);
    EXPECT_TRUE(rowOf(13).completed);
    EXPECT_FALSE(rowOf(29).completed);

    w.CurrentExperienceLevel = 19;
    w.TargetExperienceLevel = 100;
    // Cleared so that experience left from the first award does not count towards the next level.
    w.totalxp = 0;
    w.SaveDetails();
    w.Updatexp(100);
    EXPECT_EQ(w.CurrentExperienceLevel, 20);
    EXPECT_TRUE(rowOf(29).completed);
}

TEST_F(Achievements, ALaterCopyOfTheCanvasRemovesItself) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    AchivementController* first = &achievements();
    _TaskManager* firstTasks = &tasks();
    achievements().IncreaseTaskCount(12, "dirty chef");
    // Brings in a second canvas while the first is alive. The addresses and the count taken before
    // it show that the earlier objects survive and the newcomer goes.
    loadScreen(d);
    EXPECT_EQ(&achievements(), first);
    EXPECT_EQ(&tasks(), firstTasks);
    EXPECT_EQ(eng::findAll<AchivementController>(true).size(), 1u);
    EXPECT_EQ(rowOf(12).currentcount, 1) << "the list lives on across scenes";
}

TEST_F(Achievements, ARestartReadsTheListBack) {
    {
        // This driver lives in an inner block and is gone before the next one starts, so the
        // second run can learn the list's state only from the files.
        eng::TestDriver d(savedIn(folder.path()));
        loadScreen(d);
        AchivementController& list = achievements();
        list.IncreaseTaskCount(1, "serve 1 client");
        list.OnClickClaim(1);
        list.IncreaseTaskCount(5, "neagtive balance");
        list.IncreaseTaskCountByGivenAmount(22, "investor", 1234);
        // Writes the records still waiting in the queue; without it, the later changes might not
        // have reached the disk when the driver ends.
        d.engine().applicationQuit();
    }
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    EXPECT_TRUE(rowOf(1).hasclaimed);
    EXPECT_TRUE(rowOf(5).completed);
    EXPECT_FALSE(rowOf(5).hasclaimed);
    EXPECT_EQ(rowOf(22).currentcount, 1234);
    // Only row 5 is waiting: row 1 was claimed and row 22 is still counting.
    EXPECT_EQ(achievements().NoOfTaskToBeClaimed(), 1);
    EXPECT_EQ(rowOf(5).object().siblingIndex(), 0) << "a claimable row shows at the top";
}

}  // namespace

namespace {

TEST_F(Achievements, ClosingThePopUpLiftsOnlyThePauseItsOwnOpenSet) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    UIcontroller* hub = eng::createObject("Hub")->add<UIcontroller>();
    // The frame lets the hub register itself as the shared controller. The assertion guards the
    // rest of the test, which would otherwise watch a pause flag that the list does not use.
    d.step();
    ASSERT_EQ(UIcontroller::_uiController.get(), hub);
    AchivementController& list = achievements();

    list.OnClick();
    EXPECT_TRUE(hub->GamePause);
    list.OnClickCross();
    EXPECT_FALSE(hub->GamePause) << "its own open paused the scene";

    hub->GamePause = true;  // paused by something else: the pop-up does not open
    list.OnClick();
    // Closing after an open that was refused must leave the flag alone; a close that simply
    // cleared GamePause would pass the first half and fail here.
    list.OnClickCross();
    EXPECT_TRUE(hub->GamePause) << "a pause from elsewhere stays";
}

}  // namespace
