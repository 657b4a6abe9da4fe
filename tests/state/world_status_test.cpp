// The world status list on a real "GamePlayStatus.dat": the first run, worlds
// opened by the experience level, the globe's first-opening turn, bought
// worlds and their records, files that hold too much, the start order inside
// a scene, and the full reset.
#include <gtest/gtest.h>

#include "platform/storage/prefs.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/graphic.hpp"
#include "progress_test_support.hpp"
#include "state/my_constants.hpp"

using namespace fk;
using namespace progress_tests;
using state_tests::savedIn;
using state_tests::TempFolder;

namespace {

class WorldStatus : public ::testing::Test {
protected:
    state_tests::ConstantsGuard constants;
    TempFolder folder;

    // A saved wallet at this experience level.
    void walletAtLevel(int level) {
        // Call this before the driver loads the scene; the wallet is read at the start, and a file
        // written later would not affect the worlds opened by then.
        writeText(folder.path() / "Currency.dat",
                  "<item><Currency TargetExperienceLevel=\"5000\" TotalCurrency=\"0\" TotalGems=\"0\" "
                  "CurrentExperienceLevel=\"" + std::to_string(level) + "\"/></item>");
    }
};

// Only StatusData children are taken, so Time and DailyCount do not shift the positions and an
// index here is the slot number in status.
std::vector<std::string> statusesOnDisk(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    eng::XmlDocument doc = readXml(folder / "GamePlayStatus.dat");
    for (pugi::xml_node s : doc.root().children("StatusData")) out.push_back(s.attribute("Status").value());
    return out;
}

// The raw counter of achievement 14, which loading the status list sets to the number of bought
// worlds.
int ownAllWorlds() { return achievements().achivement.at(14)->currentcount; }

TEST_F(WorldStatus, AFirstRunOwnsTheFirstWorldOnly) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    // The list has eleven slots although only the first four are given a world in these tests; the
    // rest stay locked.
    std::vector<std::string> expected(11, "LOCK");
    expected[0] = "BOUGHT";
    EXPECT_EQ(worlds().status, expected);
    EXPECT_EQ(statusesOnDisk(folder.path()), expected);
    eng::XmlDocument doc = readXml(folder.path() / "GamePlayStatus.dat");
    EXPECT_STREQ(doc.root().first_child().name(), "Time");
    EXPECT_STREQ(doc.root().last_child().name(), "DailyCount");
    EXPECT_EQ(doc.root().last_child().attribute("Count").as_int(), 0);
    EXPECT_EQ(ownAllWorlds(), 1);
}

TEST_F(WorldStatus, TheWalletStartsFirstSoItsLevelOpensWorldsWithoutSavingThem) {
    // Level 9 meets Bakery's threshold exactly, which shows that a world opens at its level and
    // not one above it.
    walletAtLevel(9);
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    EXPECT_EQ(worlds().status[1], "UNLOCK");  // Sports opens at 5
    EXPECT_EQ(worlds().status[2], "UNLOCK");  // Bakery at 9
    EXPECT_EQ(worlds().status[3], "LOCK");    // Gourmet at 13
    EXPECT_EQ(statusesOnDisk(folder.path())[1], "LOCK") << "opened worlds are decided afresh, not saved";
    // Outside the globe the first opening waits for the globe.
    EXPECT_FALSE(d.engine().prefs().has("SportsRecord"));
    EXPECT_FALSE(worlds().tutorialMode);
}

TEST_F(WorldStatus, OnTheGlobeAWorldOpeningForTheFirstTimeTurnsTheGlobeOnce) {
    // Level 5 opens Sports and nothing further, so a single world is due for its first opening.
    walletAtLevel(5);
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    SelectionFilesController& list = worlds();
    eng::Object* globe = eng::createObject("Globe");
    eng::Object* hint = eng::createObject("Hint");
    // Starts hidden, so that finding it active later can only be the work of LoadDetails.
    hint->setActive(false);
    std::vector<eng::Object*> locks;
    // The scene's own images are replaced by four locks in slot order, so locks[1] belongs to
    // Sports and locks[2] to Bakery.
    list.gameplayImgs.clear();
    for (int i = 0; i < 4; ++i) {
        eng::Object* lock = eng::createObject("Lock" + std::to_string(i), hint->parent());
        list.gameplayImgs.emplace_back(lock->add<eng::Image>());
        locks.push_back(lock);
    }
    // The loaded scene is not the globe, so its parts are set by hand. The load at the start left
    // SportsRecord unset, which is why the next LoadDetails still counts as the first opening.
    list.earth = globe;
    list.tutorial = hint;
    // Indexed by slot: opening slot 1 turns the globe to -72.
    list.rotpos = {0, -72, -144, -216};

    list.LoadDetails();
    EXPECT_TRUE(list.tutorialMode);
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_EQ(d.engine().prefs().getInt("SportsRecord"), 1);
    EXPECT_FALSE(locks[1]->activeSelf()) << "an open world shows no lock";
    EXPECT_TRUE(locks[2]->activeSelf());
    // 1.9 seconds is still inside the delay. Another 0.8 makes 2.7, by which time the turn must
    // have started and reached its end.
    d.advance(1.9);
    EXPECT_FLOAT_EQ(globe->rotation(), 0.f) << "the turn waits 2 seconds";
    d.advance(0.8);
    EXPECT_FLOAT_EQ(globe->rotation(), -72.f);

    // Put back to 0 so that a second turn would be visible. SportsRecord is set by now, and 3
    // seconds would be enough for the delay and the turn.
    globe->setRotation(0);
    list.LoadDetails();
    d.advance(3);
    EXPECT_FLOAT_EQ(globe->rotation(), 0.f) << "the second opening does not turn again";
}

TEST_F(WorldStatus, BuyingAWorldLoadsItsRecordAndCountsTheOwnedWorlds) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    SelectionFilesController& list = worlds();
    // This changes the list in memory only. It has to be saved before LoadDetails, which takes the
    // statuses from the file and then loads the records of bought worlds.
    list.status[2] = SelectionFilesController::Bought;
    list.SaveDetails();
    list.LoadDetails();
    EXPECT_EQ(statusesOnDisk(folder.path())[2], "BOUGHT");
    eng::XmlDocument data = readXml(folder.path() / "GamePlayData.dat");
    EXPECT_TRUE(data.root().child("Bakery")) << "the bought world's record was loaded (and so written)";
    EXPECT_EQ(ownAllWorlds(), 2) << "counted afresh on every load: one per bought world";
    // Nothing changed since the last load, so the counter must stay at 2; adding to the old count
    // would give 4.
    list.LoadDetails();
    EXPECT_EQ(ownAllWorlds(), 2);
}

TEST_F(WorldStatus, OwningEveryWorldCompletesTheEmpire) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    SelectionFilesController& list = worlds();
    // Four bought slots complete the achievement although the other seven are still locked.
    for (int i = 0; i < 4; ++i) list.status[i] = SelectionFilesController::Bought;
    list.SaveDetails();
    list.LoadDetails();
    EXPECT_TRUE(achievements().achivement.at(14)->completed);
    EXPECT_TRUE(achievements().CheckStatus(14, "level up"));
}

TEST_F(WorldStatus, AFileWithTooMuchOrUnknownStatusesIsBounded) {
    std::string file = "<item><Time value=\"2024-03-09T14:00:00\"/>";
    // Fourteen entries for eleven slots: 0 and 1 are bought, 3 holds a word the list does not know
    // and the rest are locked. Entries 11 to 13 have no slot and are dropped.
    for (int i = 0; i < 14; ++i) file += std::string("<StatusData Status=\"") + (i == 3 ? "OWNED" : i < 2 ? "BOUGHT" : "LOCK") + "\"/>";
    file += "<DailyCount Count=\"-3\"/></item>";
    writeText(folder.path() / "GamePlayStatus.dat", file);
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    SelectionFilesController& list = worlds();
    ASSERT_EQ(list.status.size(), 11u);
    EXPECT_EQ(list.status[1], "BOUGHT");
    EXPECT_EQ(list.status[3], "LOCK") << "an unknown status keeps the slot's";
    // The file holds -3, and a count below 0 becomes 0.
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(ownAllWorlds(), 2);

    // A scene list longer than the slots is walked as far as both go.
    list.Gameplays.resize(14, list.Gameplays[1]);
    // Gameplays now has three entries more than status, so a walk bounded by its length alone
    // would read past the statuses.
    list.LoadDetails();
    EXPECT_EQ(list.status.size(), 11u);
}

TEST_F(WorldStatus, ResetOwnsTheFirstWorldAgainAndResetsEveryRecord) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    SelectionFilesController& list = worlds();
    list.status[1] = SelectionFilesController::Bought;
    list.SaveDetails();
    // Gives the Sports record a saved level count other than 1, so the check at the end can tell a
    // reset record from an untouched one.
    SportsGameplayDataManager::_sportsGameManager->levelCount = 9;
    SportsGameplayDataManager::_sportsGameManager->SaveDetails();

    // Both files are read straight afterwards with no save in between, so Reset has to write the
    // status list and the records itself.
    list.Reset();
    std::vector<std::string> expected(11, "LOCK");
    expected[0] = "BOUGHT";
    EXPECT_EQ(statusesOnDisk(folder.path()), expected);
    eng::XmlDocument data = readXml(folder.path() / "GamePlayData.dat");
    EXPECT_EQ(data.root().child("SportsGamePlay").child("Data").attribute("LevelCount").as_int(), 1);
}

TEST_F(WorldStatus, ARestartKeepsBoughtWorldsBought) {
    {
        // The first driver ends with this block, so the second one starts from the files alone.
        eng::TestDriver d(savedIn(folder.path()));
        loadScreen(d);
        worlds().status[3] = SelectionFilesController::Bought;
        worlds().SaveDetails();
        d.engine().applicationQuit();
    }
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    EXPECT_EQ(worlds().status[3], "BOUGHT");
    // Owning slot 3 does not open the slots before it.
    EXPECT_EQ(worlds().status[1], "LOCK");
    // The first world and slot 3 make 2.
    EXPECT_EQ(ownAllWorlds(), 2);
}

}  // namespace
