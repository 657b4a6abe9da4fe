// "StoreData.dat" on disk: created on a first start with only that world's
// element, read back by position into the shared tables, one entry rewritten
// per write through the save queue, and the mended cases: a folder that cannot
// be written, files with too many, unreadable or misplaced entries, a purchase
// whose entry is missing, and the last item's unseen flag.
#include <gtest/gtest.h>

#include "kitchen/worlds/burger_game_manager.hpp"
#include "platform/core/engine.hpp"
#include "store_rig.hpp"

using namespace fk;
using namespace store_tests;

namespace {

using BurgerRig = StoreRig<BurgerStoreManager>;

// Copies one spec for every item, so items differ by position alone: items(3) gives ids 1 to 3,
// and id n belongs to storeItems[n - 1].
std::vector<ItemSpec> items(int count, int levels = 2) {
    return std::vector<ItemSpec>(static_cast<size_t>(count), coinItem(levels));
}

TEST(KitchenUpgradeFile, FirstStartCreatesOnlyThisWorldAtLevelZeroAndFillsTheTables) {
    BurgerRig rig;
    // Planted before the build, so the 0 and the false expected for id 2 below can come only from
    // the start overwriting the tables, not from tables that were clear anyway.
    MyConstants::IngredientCount[2] = 5;  // left by another world's store
    MyConstants::DirtyIngredients[2] = true;
    rig.build(items(3));
    auto entries = rig.entries("BurgerStore");
    // The result is dereferenced next, so a missing element has to stop the test here.
    ASSERT_TRUE(entries);
    // Entries are compared as text, field by field: ID, Seen, UpgradeCount, IsDirty. A freshly
    // created entry ends in a lower-case false, while entries written later hold False, so the
    // case of the letters matters here.
    EXPECT_EQ(*entries, (std::vector<Entry>{
                            {"1", "False", "0", "false"}, {"2", "False", "0", "false"}, {"3", "False", "0", "false"}}));
    EXPECT_EQ(rig.level(2), 0);
    EXPECT_FALSE(MyConstants::DirtyIngredients.at(2));
    EXPECT_EQ(BurgerStoreManager::lastVisitFile(), rig.store->upgradeFile());
}

TEST(KitchenUpgradeFile, ASecondWorldAppendsItsElementAndLeavesTheFirstAlone) {
    BurgerRig rig;
    // The file has to exist before the build, because the build starts the store and that start
    // reads it.
    writeText(rig.file(),
              "<item><BakeryStore><Ingredient ID=\"1\" Seen=\"True\" UpgradeCount=\"2\" IsDirty=\"True\" />"
              "</BakeryStore></item>");
    rig.build(items(2));
    EXPECT_EQ(*rig.entries("BakeryStore"), (std::vector<Entry>{{"1", "True", "2", "True"}}));
    EXPECT_EQ(rig.entries("BurgerStore")->size(), 2u);
    eng::XmlDocument doc = eng::XmlDocument::load(rig.file()).document;
    EXPECT_STREQ(doc.root().first_child().name(), "BakeryStore");
    EXPECT_STREQ(doc.root().last_child().name(), "BurgerStore");
    // Both worlds use id 1 in the same shared table. The bakery's level 2 must not leak into it
    // when the burger store starts.
    EXPECT_EQ(rig.level(1), 0);
}

TEST(KitchenUpgradeFile, LoadingFillsLevelsDirtyFlagsAndSeenByPosition) {
    BurgerRig rig;
    // The second entry leaves out Seen on purpose; the last expectation covers how that is read.
    writeText(rig.file(),
              "<item><BurgerStore>"
              "<Ingredient ID=\"1\" Seen=\"True\" UpgradeCount=\"1\" IsDirty=\"False\" />"
              "<Ingredient ID=\"2\" UpgradeCount=\"2\" IsDirty=\"True\" />"
              "</BurgerStore></item>");
    rig.build(items(2));
    EXPECT_EQ(rig.level(1), 1);
    EXPECT_EQ(rig.level(2), 2);
    EXPECT_FALSE(MyConstants::DirtyIngredients.at(1));
    EXPECT_TRUE(MyConstants::DirtyIngredients.at(2));
    EXPECT_TRUE(rig.store->storeItems[0].seen);
    EXPECT_FALSE(rig.store->storeItems[1].seen);  // written while in play: reads as not seen
}

// What a load makes of entries it cannot take as they are; the tables never gain a key.
struct OddLoad {
    const char* name;
    // Just the Ingredient elements; the test wraps them in the item and BurgerStore tags.
    const char* entries;
    std::vector<int> levels;  // ids 1..3 after the load
};

class KitchenUpgradeFileOddEntries : public ::testing::TestWithParam<OddLoad> {};

TEST_P(KitchenUpgradeFileOddEntries, AreReadWithinTheStoresItemsAndLevels) {
    const OddLoad& c = GetParam();
    BurgerRig rig;
    // Each case ends its expected levels with this 7. In the first case the file even has a third
    // entry with level 1, which must be passed over because the store has two items.
    MyConstants::IngredientCount[3] = 7;  // beyond this store's two items: another world's value
    writeText(rig.file(), std::string("<item><BurgerStore>") + c.entries + "</BurgerStore></item>");
    // Two levels per item make 0 to 2 the valid range, so a stored 9 is cut to 2, a stored -3 is
    // raised to 0, and text that is no number counts as 0.
    rig.build(items(2, 2));
    EXPECT_EQ(rig.level(1), c.levels[0]) << c.name;
    EXPECT_EQ(rig.level(2), c.levels[1]) << c.name;
    EXPECT_EQ(rig.level(3), c.levels[2]) << c.name;
    // Indexing a table with an id it lacks would add a key, so an unchanged size shows that the
    // load stayed within the ids already there.
    EXPECT_EQ(MyConstants::IngredientCount.size(), 27u);
    EXPECT_EQ(MyConstants::DirtyIngredients.size(), 27u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KitchenUpgradeFileOddEntries,
    ::testing::Values(OddLoad{"more entries than items",
                              "<Ingredient ID=\"1\" Seen=\"True\" UpgradeCount=\"1\" IsDirty=\"False\" />"
                              "<Ingredient ID=\"2\" Seen=\"True\" UpgradeCount=\"2\" IsDirty=\"False\" />"
                              "<Ingredient ID=\"3\" Seen=\"True\" UpgradeCount=\"1\" IsDirty=\"True\" />",
                              {1, 2, 7}},
                      OddLoad{"unparsable level",
                              "<Ingredient ID=\"1\" Seen=\"True\" UpgradeCount=\"lots\" IsDirty=\"False\" />"
                              "<Ingredient ID=\"2\" Seen=\"True\" UpgradeCount=\"2\" IsDirty=\"False\" />",
                              {0, 2, 7}},
                      OddLoad{"levels past the item's last and below 0",
                              "<Ingredient ID=\"1\" Seen=\"True\" UpgradeCount=\"9\" IsDirty=\"False\" />"
                              "<Ingredient ID=\"2\" Seen=\"True\" UpgradeCount=\"-3\" IsDirty=\"False\" />",
                              {2, 0, 7}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in a case name, so "unparsable
        // level" becomes unparsable_level. The cast matters because isalnum is undefined for
        // negative char values.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(KitchenUpgradeFile, ItemsTheElementHasNoEntryForStartAtLevelZero) {
    BurgerRig rig;
    // What another world's store left in the shared tables.
    MyConstants::IngredientCount[2] = 3;
    MyConstants::DirtyIngredients[2] = true;
    writeText(rig.file(),
              "<item><BurgerStore><Ingredient ID=\"1\" Seen=\"True\" UpgradeCount=\"1\" IsDirty=\"False\" />"
              "</BurgerStore></item>");
    // With three levels per item the planted 3 would pass as a valid level. The 0 expected for id
    // 2 therefore proves a reset of items without an entry, not a cut to the valid range.
    rig.build(items(2, 3));
    EXPECT_EQ(rig.level(1), 1);
    EXPECT_EQ(rig.level(2), 0);
    EXPECT_FALSE(MyConstants::DirtyIngredients[2]);
}

TEST(KitchenUpgradeFile, EntriesOutOfIdOrderAreMatchedByPositionAndRewrittenInOrder) {
    BurgerRig rig;
    writeText(rig.file(),
              "<item><BurgerStore>"
              "<Ingredient ID=\"3\" Seen=\"True\" UpgradeCount=\"1\" IsDirty=\"True\" />"
              "<Ingredient ID=\"1\" Seen=\"False\" UpgradeCount=\"2\" IsDirty=\"False\" />"
              "<Ingredient ID=\"2\" Seen=\"True\" UpgradeCount=\"0\" IsDirty=\"False\" />"
              "</BurgerStore></item>");
    rig.build(items(3));
    // The third entry fills id 3 whatever its "ID" says.
    EXPECT_EQ(rig.level(1), 1);
    EXPECT_EQ(rig.level(2), 2);
    EXPECT_EQ(rig.level(3), 0);
    // The load itself has rewritten the file, as no UpdateCount has run yet. IDs 3, 1, 2 became 1,
    // 2, 3, while the other three fields stayed at their positions.
    EXPECT_EQ(
        *rig.entries("BurgerStore"),
        (std::vector<Entry>{{"1", "True", "1", "True"}, {"2", "False", "2", "False"}, {"3", "True", "0", "False"}}));
    // A later write by id now lands on the entry the load read for it.
    MyConstants::IngredientCount[1] = 2;
    rig.store->UpdateCount(1);
    // The level changes from 1 to 2, while Seen and IsDirty keep the values that the load took
    // from the first entry.
    EXPECT_EQ((*rig.entries("BurgerStore"))[0], (Entry{"1", "True", "2", "True"}));
}

TEST(KitchenUpgradeFile, AFolderThatCannotBeWrittenKeepsTheLevelsInMemory) {
    BurgerRig rig;
    // With no readable file to take levels from, this value must survive the start instead of
    // being set back to 0.
    MyConstants::IngredientCount[1] = 2;
    // Passing false holds the start back, so Filename can be changed before the store first
    // touches the disk; the steps below then let it start.
    rig.build(items(2), false);
    rig.store->Filename = "no-such-folder/StoreData.dat";  // a write there fails; so does every read
    rig.d.step(2);
    EXPECT_TRUE(rig.store->started());
    EXPECT_EQ(rig.level(1), 2);
    EXPECT_FALSE(std::filesystem::exists(rig.folder.path() / "no-such-folder"));
    // Purchases and reports go on without a file.
    rig.store->UpdateCount(1);
    // A write that fails must clear the busy state just as a successful one does.
    EXPECT_FALSE(rig.store->inProgress());
}

TEST(KitchenUpgradeFile, OneEntryIsWrittenAtOnceAndTheQueueIsCheckedHalfASecondLater) {
    BurgerRig rig;
    rig.build(items(3));
    KitchenUpgradeFile& file = *rig.store->upgradeFile();
    MyConstants::IngredientCount[2] = 1;
    MyConstants::DirtyIngredients[2] = true;
    // Level, dirty flag and seen flag have to be set before UpdateCount, which is given just the
    // id and takes the values to write from the tables and storeItems.
    rig.store->storeItems[1].seen = true;
    rig.store->UpdateCount(2);
    EXPECT_FALSE(file.inProgress());  // cleared as soon as the write ends
    EXPECT_TRUE(file.isInvoking("CheckInQueue"));
    EXPECT_EQ((*rig.entries("BurgerStore"))[1], (Entry{"2", "True", "1", "True"}));
    // A second write right after goes straight to the file too.
    MyConstants::IngredientCount[3] = 2;
    // The check scheduled by the first write is still pending here. It does not hold this write
    // back, because the busy flag is already clear, so nothing is queued.
    rig.store->UpdateCount(3);
    EXPECT_TRUE(file.readyQueue().empty());
    EXPECT_EQ((*rig.entries("BurgerStore"))[2], (Entry{"3", "False", "2", "False"}));
    // Passes the half-second delay. With an empty queue the check runs and is not scheduled again.
    rig.d.advance(0.6);
    EXPECT_FALSE(file.isInvoking("CheckInQueue"));
}

TEST(KitchenUpgradeFile, AReportFromPlayLeavesSeenAsTheStoreWroteIt) {
    BurgerRig rig;
    rig.build(items(2));
    rig.store->storeItems[0].seen = true;
    MyConstants::IngredientCount[1] = 1;
    MyConstants::DirtyIngredients[1] = true;
    rig.store->UpdateCount(1);
    rig.store->storeItems[0].seen = false;
    // This message makes the next write skip Seen: the file keeps True although storeItems now
    // holds false, while IsDirty does change to False.
    MyConstants::message = KitchenUpgradeFile::FromGamePlay;
    MyConstants::DirtyIngredients[1] = false;  // the marker clears it before it reports
    rig.store->UpdateCount(1);
    EXPECT_EQ((*rig.entries("BurgerStore"))[0], (Entry{"1", "True", "1", "False"}));
}

TEST(KitchenUpgradeFile, AnIdOutsideTheTableRewritesTheFileUnchanged) {
    BurgerRig rig;
    rig.build(items(2));
    auto before = rig.entries("BurgerStore");
    // Id 40 is past the 27 ids of the table. The write still takes its usual course, including the
    // scheduled queue check, but no entry changes.
    rig.store->UpdateCount(40);
    EXPECT_EQ(rig.entries("BurgerStore"), before);
    EXPECT_TRUE(rig.store->upgradeFile()->isInvoking("CheckInQueue"));
    // Looking the id up must not insert it.
    EXPECT_FALSE(MyConstants::IngredientCount.contains(40));
}

TEST(KitchenUpgradeFile, APurchaseWhoseEntryIsMissingWritesTheWholeElement) {
    BurgerRig rig;
    writeText(rig.file(),
              "<item><BurgerStore><Ingredient ID=\"1\" Seen=\"True\" UpgradeCount=\"1\" IsDirty=\"False\" />"
              "</BurgerStore></item>");
    rig.build(items(3));
    rig.setMoney(1000, 0);
    // tapItem counts from 0, so this selects id 3, for which the file has no entry.
    rig.tapItem(2);
    rig.store->UpdateClick();
    EXPECT_EQ(rig.wallet().TotalCurrency(), 900);
    // Since id 3 has no entry to update, the element is written anew from the tables. That also
    // gives id 2 an entry at level 0, though nobody bought it.
    EXPECT_EQ(
        *rig.entries("BurgerStore"),
        (std::vector<Entry>{{"1", "True", "1", "False"}, {"2", "False", "0", "False"}, {"3", "False", "1", "True"}}));
}

TEST(KitchenUpgradeFile, AnItemWhoseIdIsNotInTheTableCannotBeBought) {
    BurgerRig rig;
    rig.build(items(3));
    // Erased after the build, because the start fills the table for the store's items.
    MyConstants::IngredientCount.erase(3);
    rig.setMoney(1000, 0);
    rig.tapItem(2);
    rig.store->UpdateClick();
    EXPECT_EQ(rig.wallet().TotalCurrency(), 1000);
    EXPECT_FALSE(MyConstants::IngredientCount.contains(3));
    // A refused purchase must leave this flag down, as a raised flag makes later taps on the
    // upgrade button do nothing.
    EXPECT_FALSE(rig.store->updateClick);
}

TEST(KitchenUpgradeFile, TheLastItemKeepsItsUnseenUpgradeFlag) {
    BurgerRig rig;
    // 27 items reach the last id of the table, so index 26 and id 27 test the upper bound.
    rig.build(items(27, 1));
    rig.setMoney(1000, 0);
    rig.tapItem(26);
    rig.store->UpdateClick();
    EXPECT_EQ(rig.level(27), 1);
    EXPECT_TRUE(MyConstants::DirtyIngredients.at(27));
    EXPECT_EQ(rig.entries("BurgerStore")->back(), (Entry{"27", "False", "1", "True"}));
    // and it comes back on the next visit.
    MyConstants::DirtyIngredients[27] = false;
    rig.store->LoadDetails();
    EXPECT_TRUE(MyConstants::DirtyIngredients.at(27));
}

TEST(KitchenUpgradeFile, APlayReportAfterTheStoreScreenHasGoneIsWrittenThroughTheKeptFile) {
    BurgerRig rig;
    rig.build(items(3));
    rig.setMoney(1000, 0);
    rig.tapItem(1);
    rig.store->UpdateClick();
    ASSERT_EQ((*rig.entries("BurgerStore"))[1], (Entry{"2", "False", "1", "True"}));

    ASSERT_TRUE(rig.d.loadScene("EngineSample"));
    EXPECT_FALSE(BurgerStoreManager::_burgerStoreManager);
    // The store's own reference is gone after the scene change, but the file object it used is
    // kept and still reachable from here.
    ASSERT_TRUE(BurgerStoreManager::lastVisitFile());
    MyConstants::message = KitchenUpgradeFile::FromGamePlay;
    MyConstants::DirtyIngredients[2] = false;
    auto* level = eng::createObject("Level")->add<BurgerGameManager>();
    // No store exists in this scene, so the level's report has to reach the disk through the kept
    // file. Only IsDirty changes in the entry.
    level->OnVisibleDirtyItems(2);
    EXPECT_EQ((*rig.entries("BurgerStore"))[1], (Entry{"2", "False", "1", "False"}));
    rig.d.advance(1.0);  // the queue's check still runs on the kept object
}

}  // namespace
