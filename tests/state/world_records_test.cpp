// The world progress records on a real "GamePlayData.dat": one world's save
// leaving the others alone, the star totals of improved results, the daily
// chest, the shared counters, the full reset, bounded loading and a restart.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/storage/prefs.hpp"
#include "progress_test_support.hpp"
#include "state/my_constants.hpp"

using namespace fk;
using namespace progress_tests;
using state_tests::savedIn;
using state_tests::TempFolder;

namespace {

// The whole subtree is printed, so comparing two results as strings catches a change in any
// attribute or child, and in their order.
std::string elementText(pugi::xml_node node) {
    std::ostringstream out;
    node.print(out);
    return out.str();
}

// Children come back in document order. Saving a world puts its element at the end, so the last
// name is the world saved most recently.
std::vector<std::string> worldOrder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    eng::XmlDocument doc = readXml(folder / "GamePlayData.dat");
    for (pugi::xml_node c : doc.root().children()) names.push_back(c.name());
    return names;
}

// A missing world or Data element gives an empty pugi handle, whose attributes read as 0, so the
// chain needs no checks in between. The node points into doc and must not be used after doc is
// gone.
pugi::xml_node dataOf(const eng::XmlDocument& doc, const char* world) { return doc.root().child(world).child("Data"); }

// These three accessors dereference static pointers that are filled once the scene is up, so call
// them only after loadScreen.
DovaRureDataController& burger() { return *DovaRureDataController::_dovaRureDataController.get(); }
SportsGameplayDataManager& sports() { return *SportsGameplayDataManager::_sportsGameManager.get(); }
BakeryDataManager& bakery() { return *BakeryDataManager::_BakeryDataController.get(); }

class WorldRecords : public ::testing::Test {
protected:
    state_tests::ConstantsGuard constants;
    // gtest builds a new fixture object for each test, so no save carries over from one test to
    // the next. The driver is a local of the test body and is therefore destroyed before this
    // folder.
    TempFolder folder;
};

TEST_F(WorldRecords, EachWorldPublishesItselfAndTheBoughtWorldIsWrittenOnFirstRun) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    ASSERT_TRUE(DovaRureDataController::_dovaRureDataController);
    ASSERT_TRUE(SportsGameplayDataManager::_sportsGameManager);
    ASSERT_TRUE(BakeryDataManager::_BakeryDataController);
    ASSERT_TRUE(GourmetDataManager::gourmetDataManager);
    // Only slot 0 is bought on a first run, so only its record was loaded (and written).
    EXPECT_EQ(worldOrder(folder.path()), (std::vector<std::string>{"Burger"}));

    // Names are gathered in file order and compared as a whole vector, so a missing, extra or
    // moved attribute fails alike. The expected list is 17 fixed names followed by 40 levels, 57
    // in all.
    eng::XmlDocument doc = readXml(folder.path() / "GamePlayData.dat");
    std::vector<std::string> attributes;
    for (pugi::xml_attribute a : dataOf(doc, "Burger").attributes()) attributes.push_back(a.name());
    std::vector<std::string> expected = {"TotalCustomersServed", "Total3Stars", "Total2Stars", "Total1Star",
                                         "NoOfTaskCompleted", "TotalUpdates", "LevelCount", "CupcakeCount",
                                         "PrevDayEarning", "CurrentCoinsUpgrade", "CurrentTimeDecreased", "TipAmount",
                                         "ExtraClient", "WaitingTime", "TipTime", "TotalInteriorUpgradeCount",
                                         "NoOfDirtyItem"};
    // Attribute names count levels from 1 while Levelstars counts from 0, so Levelstars[4] is
    // stored as Level5.
    for (int level = 1; level <= 40; ++level) expected.push_back("Level" + std::to_string(level));
    EXPECT_EQ(attributes, expected);
    EXPECT_EQ(dataOf(doc, "Burger").attribute("LevelCount").as_int(), 1);
    EXPECT_EQ(dataOf(doc, "Burger").attribute("CupcakeCount").as_int(), 8);
    // The Sports world's maxima come from the scene, the others' from their class.
    EXPECT_EQ(sports().totalCoinsUpgrade, 57);
    EXPECT_EQ(bakery().totalCoinsUpgrade, 38);
    EXPECT_EQ(burger().totalTimeDecrease, 26);
}

TEST_F(WorldRecords, SavingOneWorldRewritesOnlyItsElementAndMovesItToTheEnd) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    bakery().count1 = 17;
    bakery().Levelstars[4] = 2;
    // Burger is already in the file from the first run, so these two saves append Bakery and then
    // SportsGamePlay behind it.
    bakery().SaveDetails();
    sports().SaveDetails();
    EXPECT_EQ(worldOrder(folder.path()), (std::vector<std::string>{"Burger", "Bakery", "SportsGamePlay"}));
    // Taken after the last Bakery save of this test, so any later difference in the text must come
    // from saving another world.
    const std::string bakeryBefore = elementText(readXml(folder.path() / "GamePlayData.dat").root().child("Bakery"));

    burger().count1 = 5;
    // The order goes from Burger, Bakery, SportsGamePlay to Bakery, SportsGamePlay, Burger here,
    // and the Sports save below then moves its own element behind Burger.
    burger().SaveDetails();
    sports().TipAmount = 3;
    sports().SaveDetails();
    EXPECT_EQ(worldOrder(folder.path()), (std::vector<std::string>{"Bakery", "Burger", "SportsGamePlay"}));
    eng::XmlDocument doc = readXml(folder.path() / "GamePlayData.dat");
    EXPECT_EQ(elementText(doc.root().child("Bakery")), bakeryBefore);
    EXPECT_EQ(dataOf(doc, "Bakery").attribute("TotalCustomersServed").as_int(), 17);
    EXPECT_EQ(dataOf(doc, "Bakery").attribute("Level5").as_int(), 2);
    EXPECT_EQ(dataOf(doc, "Burger").attribute("TotalCustomersServed").as_int(), 5);
    EXPECT_EQ(dataOf(doc, "SportsGamePlay").attribute("TipAmount").as_int(), 3);
    // One element per world, however often it was saved.
    EXPECT_EQ(std::distance(doc.root().children("SportsGamePlay").begin(), doc.root().children("SportsGamePlay").end()), 1);
}

// One row of the table: the record before the level, the result handed to UpdateDetail, and the
// record expected afterwards.
struct WonLevel {
    const char* name;
    int levelCount;  // before
    // Counted from 1, so Levelstars is indexed with level - 1. Only 1 to 40 have an entry; the
    // rows with 0 and 41 test both sides of that range.
    int level;       // MyConstants::CurrentLevel
    int storedStars; // best stars of that level before
    int stars;       // the result
    // Grows by one only when the level played equals levelCount: 3 played at count 3 gives 4,
    // while 2 played at count 6 leaves 6.
    int levelCountAfter;
    int storedAfter;  // -1: the level has no entry
    // Expected rise of the one, two and three star totals. An improvement adds to the total of the
    // new result and takes nothing from the old one: going from 2 to 3 stars gives 0, 0, 1.
    int more1, more2, more3;
    // True only where a three star result replaces a lower stored one. Three stars at level 0 do
    // not count, because that level stores nothing.
    bool perfectionistCounted;
};

// gtest finds this by argument-dependent lookup and prints the row's name in messages; without it
// the struct would be shown as raw bytes.
void PrintTo(const WonLevel& c, std::ostream* out) { *out << c.name; }

class WonLevels : public ::testing::TestWithParam<WonLevel> {
protected:
    state_tests::ConstantsGuard constants;
    TempFolder folder;
};

TEST_P(WonLevels, KeepTheBestStarsAndCountImprovementsByTheNewResult) {
    const WonLevel& c = GetParam();
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    DovaRureDataController& record = burger();
    record.levelCount = c.levelCount;
    // Levels 0 and 41 are skipped, as they would index -1 and 40, outside the forty stored levels.
    if (c.level >= 1 && c.level <= 40) record.Levelstars[c.level - 1] = c.storedStars;
    // Starting from 10 instead of 0 lets a total that was wrongly cleared or lowered show up as
    // clearly as one that was raised.
    record.Total1Star = record.Total2Stars = record.Total3Stars = 10;
    record.SaveDetails();
    // Read before the result is applied, so that the check at the end depends on the difference
    // and not on what loading left in the counter.
    const int perfectionistBefore = achievements().achivement.at(15)->currentcount;

    // UpdateDetail receives only the stars and takes the level from this global, so it has to be
    // set before the call.
    MyConstants::CurrentLevel = c.level;
    record.UpdateDetail(c.stars);

    // The record was saved and read back, so the file holds the same.
    eng::XmlDocument doc = readXml(folder.path() / "GamePlayData.dat");
    pugi::xml_node data = dataOf(doc, "Burger");
    EXPECT_EQ(record.levelCount, c.levelCountAfter);
    EXPECT_EQ(data.attribute("LevelCount").as_int(), c.levelCountAfter);
    // A storedAfter of -1 means there is no entry to look at. The other branch then demands that
    // all entries are still 0, which shows that the result did not land on a neighbouring level.
    if (c.storedAfter >= 0) {
        EXPECT_EQ(record.Levelstars[c.level - 1], c.storedAfter);
        EXPECT_EQ(data.attribute(("Level" + std::to_string(c.level)).c_str()).as_int(), c.storedAfter);
    } else {
        for (int stars : record.Levelstars) EXPECT_EQ(stars, 0);
    }
    EXPECT_EQ(record.Total1Star, 10 + c.more1);
    EXPECT_EQ(record.Total2Stars, 10 + c.more2);
    EXPECT_EQ(record.Total3Stars, 10 + c.more3);
    EXPECT_EQ(achievements().achivement.at(15)->currentcount, perfectionistBefore + (c.perfectionistCounted ? 1 : 0));
}

// In the third row level 3 holds 2 stars and gets 3: Level3 becomes 3, Total3Stars goes from 10 to
// 11, Total2Stars stays 10 and levelCount stays 4. The lambda makes each name a part of the test's
// name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, WonLevels,
    ::testing::Values(
        WonLevel{"NewestLevelOpensTheNext", 3, 3, 0, 2, 4, 2, 0, 1, 0, false},
        WonLevel{"TheSameResultAgainChangesNothing", 4, 3, 2, 2, 4, 2, 0, 0, 0, false},
        WonLevel{"ABetterResultCountsInItsOwnTotal", 4, 3, 2, 3, 4, 3, 0, 0, 1, true},
        WonLevel{"AWorseResultChangesNothing", 4, 3, 3, 1, 4, 3, 0, 0, 0, false},
        WonLevel{"AnOlderLevelKeepsTheCount", 6, 2, 0, 1, 6, 1, 1, 0, 0, false},
        WonLevel{"TheLastLevelOpensANumber41", 40, 40, 0, 1, 41, 1, 1, 0, 0, false},
        WonLevel{"LevelZeroHasNoStars", 1, 0, 0, 3, 1, -1, 0, 0, 0, false},
        WonLevel{"PastTheLastLevelOnlyTheCountMoves", 41, 41, 0, 2, 42, -1, 0, 0, 0, false}),
    [](const ::testing::TestParamInfo<WonLevel>& info) { return std::string(info.param.name); });

TEST_F(WorldRecords, TheChestPaysHalfItsEarningsIntoTheWalletAtOnce) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    DovaRureDataController& record = burger();
    ASSERT_TRUE(record.timer);
    ASSERT_TRUE(record.timer->isTimerRunning) << "the first run starts the chest's cooldown";
    // Earnings are collected only while the cooldown runs, which is why the timer is asserted
    // first. 200 and 101 add up to the odd sum 301.
    record.AddDailyAmount(200);
    record.AddDailyAmount(101);
    EXPECT_EQ(record.PreviousDayEarning, 301);

    // Half of 301 is 150 in whole coins and the odd one is dropped, since the earnings go to 0 and
    // not to 1. No save or step follows before both files are read, so the click itself has to
    // write them.
    record.OnClickChest();
    EXPECT_EQ(wallet().TotalCurrency(), 150);
    EXPECT_EQ(record.PreviousDayEarning, 0);
    eng::XmlDocument currency = readXml(folder.path() / "Currency.dat");
    EXPECT_EQ(currency.root().child("Currency").attribute("TotalCurrency").as_int(), 150);
    EXPECT_EQ(dataOf(readXml(folder.path() / "GamePlayData.dat"), "Burger").attribute("PrevDayEarning").as_int(), 0);
}

TEST_F(WorldRecords, AChestWhoseCooldownIsOverCollectsNothingMore) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    DovaRureDataController& record = burger();
    // One second past a full day, 86401 seconds. Moving the clock is not enough by itself; the
    // timer is checked after a step has run.
    d.deviceClock()->advanceSeconds(24 * 3600 + 1);
    d.step();
    ASSERT_FALSE(record.timer->isTimerRunning);
    record.AddDailyAmount(80);
    EXPECT_EQ(record.PreviousDayEarning, 0);
}

TEST_F(WorldRecords, SharedCountersLoseNoIncrementBetweenRecords) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    eng::Prefs& prefs = d.engine().prefs();
    // Count2 gets one from Burger, one from Sports and one straight into the key, 3 in all; Count3
    // gets only Bakery's 4.
    burger().AddCount2(1);
    sports().AddCount2(1);
    bakery().AddCount3(4);
    // Another part of the game counts straight into the key.
    prefs.setInt(DataController::Count2Key, prefs.getInt(DataController::Count2Key) + 1);
    // Saving a record that has not seen the others' increments keeps them.
    burger().SaveDetails();
    // Sports never added to Count3, yet its count3 is 4 afterwards, so saving also brings a
    // record's own copy up to the stored value.
    sports().SaveDetails();
    EXPECT_EQ(prefs.getInt(DataController::Count2Key), 3);
    EXPECT_EQ(prefs.getInt(DataController::Count3Key), 4);
    EXPECT_EQ(burger().count2, 3);
    EXPECT_EQ(sports().count3, 4);
    // Bakery was not saved after the Count2 increments, so the load is what has to bring its copy
    // to 3.
    bakery().LoadDetails();
    EXPECT_EQ(bakery().count2, 3);
}

TEST_F(WorldRecords, SavingARecordStoresTheSharedCounters) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    eng::Prefs& prefs = d.engine().prefs();
    // With both keys gone, finding them after the save proves that the save wrote them, even
    // though the values are 0.
    prefs.remove(DataController::Count2Key);
    prefs.remove(DataController::Count3Key);
    burger().count2 = burger().count3 = 0;
    burger().SaveDetails();
    EXPECT_TRUE(prefs.has(DataController::Count2Key));
    EXPECT_TRUE(prefs.has(DataController::Count3Key));
    // The default of -1 keeps a stored 0 apart from a missing key.
    EXPECT_EQ(prefs.getInt(DataController::Count2Key, -1), 0);
}

TEST_F(WorldRecords, ResetLeavesNoOldProgressBehind) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    DovaRureDataController& record = burger();
    // Every field checked below first gets a value other than its default and is saved, so one
    // that Reset passed over would still hold its old value.
    record.levelCount = 12;
    record.Levelstars.fill(3);
    record.Total3Stars = 11;
    record.count1 = 90;
    record.AddCount2(5);
    record.AddCount3(6);
    record.CupcakeCount = 2;
    record.PreviousDayEarning = 70;
    record.TipAmount = record.ExtraClient = record.TotalInteriorUpgradeCount = record.NoOfInteriorDirtyITems = 4;
    record.waitingTime = 6;
    record.tiptime = 1.5f;
    record.SaveDetails();

    record.Reset();
    // Reading the record back makes the checks cover what Reset wrote to storage, not just the
    // fields in memory.
    record.LoadDetails();
    EXPECT_EQ(record.levelCount, 1);
    for (int stars : record.Levelstars) EXPECT_EQ(stars, 0);
    EXPECT_EQ(record.Total3Stars, 0);
    EXPECT_EQ(record.count1, 0);
    EXPECT_EQ(record.count2, 0);
    EXPECT_EQ(record.count3, 0);
    EXPECT_EQ(record.CupcakeCount, 8);
    EXPECT_EQ(record.PreviousDayEarning, 0);
    EXPECT_EQ(record.TipAmount + record.ExtraClient + record.TotalInteriorUpgradeCount + record.NoOfInteriorDirtyITems, 0);
    EXPECT_EQ(record.waitingTime, 0);
    EXPECT_EQ(record.tiptime, 0);
    EXPECT_EQ(d.engine().prefs().getInt(DataController::Count2Key, -1), 0);
}

TEST_F(WorldRecords, LoadingBoundsWhatTheFileHolds) {
    writeText(folder.path() / "GamePlayData.dat",
              "<item><Burger>"
              "<Data TotalCustomersServed=\"-5\" Total3Stars=\"lots\" LevelCount=\"7\" WaitingTime=\"2.5\" TipTime=\"1.5\""
              " Level1=\"3\" Level2=\"9\" Level3=\"-1\" Level4=\"x\" Level5=\"2\"/>"
              "<Data LevelCount=\"30\"/>"
              "</Burger></item>");
    // The file has to be in place before the scene loads, because Burger is bought from the start
    // and its record is read then.
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    DovaRureDataController& record = burger();
    EXPECT_EQ(record.count1, 0) << "a count below 0 becomes 0";
    EXPECT_EQ(record.Total3Stars, 0) << "a value that does not parse keeps its default";
    EXPECT_EQ(record.levelCount, 7) << "only the first Data element is read";
    EXPECT_EQ(record.waitingTime, 0) << "the waiting time is read back as a whole number";
    EXPECT_FLOAT_EQ(record.tiptime, 1.5f);
    EXPECT_EQ(record.CupcakeCount, 8) << "a missing attribute keeps its default";
    // Level2 is cut from 9 to 3, Level3 raised from -1 to 0, Level4 does not parse and Level6 is
    // absent, so both of these stay 0.
    EXPECT_EQ((std::vector<int>(record.Levelstars.begin(), record.Levelstars.begin() + 6)),
              (std::vector<int>{3, 3, 0, 0, 2, 0}));
}

TEST_F(WorldRecords, CheckKeepsEachRecordActiveForItsWorld) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    // Reads the flags anew at each call, in the order Burger, Sports, Bakery, Gourmet.
    auto activeRecords = [&] {
        return std::vector<bool>{burger().object().activeSelf(), sports().object().activeSelf(),
                                 bakery().object().activeSelf(), GourmetDataManager::gourmetDataManager->object().activeSelf()};
    };
    MyConstants::CurrentWorld = "City2";
    // Each record decides for itself from CurrentWorld, so the whole list has to be walked after a
    // change. Only Burger and Sports swap between the two cities; the other two stay active in
    // both.
    for (const auto& r : worlds().Gameplays) r->Check();
    EXPECT_EQ(activeRecords(), (std::vector<bool>{false, true, false, true}));
    MyConstants::CurrentWorld = "City1";
    for (const auto& r : worlds().Gameplays) r->Check();
    EXPECT_EQ(activeRecords(), (std::vector<bool>{true, false, true, true}));
}

TEST_F(WorldRecords, ARestartReadsEveryWorldBack) {
    {
        // The inner block destroys the first driver before the second one is made, so what is
        // checked below can only have come through the saves.
        eng::TestDriver d(savedIn(folder.path()));
        loadScreen(d);
        // Records are loaded at the start only for bought worlds, so Sports must be saved as
        // bought for its values to be read back.
        worlds().status[1] = SelectionFilesController::Bought;
        worlds().SaveDetails();
        MyConstants::CurrentLevel = 1;
        // Level 1 at count 1 opens level 2, stores 3 stars in Levelstars[0] and adds the first one
        // to Total3Stars.
        burger().UpdateDetail(3);
        sports().count1 = 44;
        // No SaveDetails call follows for Sports, so count1 and the task count must reach the file
        // through these calls or the quit.
        sports().TaskCountUpdate();
        sports().AddCount2(2);
        d.engine().applicationQuit();
    }
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    EXPECT_EQ(burger().levelCount, 2);
    EXPECT_EQ(burger().Levelstars[0], 3);
    EXPECT_EQ(burger().Total3Stars, 1);
    EXPECT_EQ(sports().count1, 44);
    EXPECT_EQ(sports().NoOfTaskCompleted, 1);
    EXPECT_EQ(sports().count2, 2);
    EXPECT_EQ(burger().count2, 2) << "the counter is shared by every world";
}

}  // namespace
