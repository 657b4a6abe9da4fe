// The shared game state and the save conventions every owner follows: the
// upgrade tables, the save folder, the preference helpers, the save document
// forms and the delayed one-node save, on real files in a fresh folder.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/atomic_file.hpp"
#include "platform/storage/prefs.hpp"
#include "state/my_constants.hpp"
#include "state/my_utils.hpp"
#include "state/save_document.hpp"
#include "state/save_folder.hpp"
#include "state/save_queue.hpp"
#include "state_test_support.hpp"

using namespace fk;
using state_tests::ConstantsGuard;
using state_tests::TempFolder;

namespace {

// The static tables and the preference helpers are checked in memory, while the document and queue
// tests read back what reached the driver's save folder. Saving has two layers: SaveDocument
// creates, loads and writes the XML, and SaveQueue decides when an owner's write callback runs.
// QueueOwner joins them: save() leads to writeNode, which loads Queue.dat, changes one Task node,
// writes the whole document back and notes the game time. Those tests build the driver first,
// because save paths, device time and delayed calls come from it. MyConstants is static state
// shared between tests, so the tests that change or inspect its tables hold a ConstantsGuard.
TEST(MyConstants, StartsWithFullUpgradeTablesAndEmptyLevelState) {
    ConstantsGuard guard;
    // The sizes are asserted before the first and last entries are read, since begin() and
    // rbegin() of an empty map can't be dereferenced. With 27 unique ordered keys, a first key of
    // 1 and a last key of 27 leave no room for a gap.
    ASSERT_EQ(MyConstants::IngredientCount.size(), 27u);
    ASSERT_EQ(MyConstants::DirtyIngredients.size(), 27u);
    // The interior table ends one key earlier than the other two, so a loop bound of 27 taken from
    // them would run past its keys.
    ASSERT_EQ(MyConstants::InteriorIngredientCount.size(), 26u);
    EXPECT_EQ(MyConstants::IngredientCount.begin()->first, 1);
    EXPECT_EQ(MyConstants::IngredientCount.rbegin()->first, 27);
    EXPECT_EQ(MyConstants::DirtyIngredients.rbegin()->first, 27);
    EXPECT_EQ(MyConstants::InteriorIngredientCount.rbegin()->first, 26);
    for (auto [id, level] : MyConstants::IngredientCount) EXPECT_EQ(level, 0) << id;
    for (auto [id, dirty] : MyConstants::DirtyIngredients) EXPECT_FALSE(dirty) << id;
    for (auto [id, level] : MyConstants::InteriorIngredientCount) EXPECT_EQ(level, 0) << id;
    EXPECT_TRUE(MyConstants::CurrentWorld.empty());
    EXPECT_TRUE(MyConstants::message.empty());
    EXPECT_EQ(MyConstants::CurrentLevel, 0);
    EXPECT_EQ(MyConstants::customerPatience, 0.f);
}

TEST(MyConstants, ResetRefillsTheTablesWithTheirOwnKeys) {
    ConstantsGuard guard;
    // A level, a dirty flag and the world name are all moved off their starting values, so a reset
    // that leaves out one of the three shows up below.
    MyConstants::IngredientCount[4] = 2;
    MyConstants::DirtyIngredients[4] = true;
    MyConstants::CurrentWorld = "City1";
    MyConstants::reset();
    // at() throws on a missing key, whereas operator[] would insert a zero and hide a table that
    // was cleared but not refilled.
    EXPECT_EQ(MyConstants::IngredientCount.at(4), 0);
    EXPECT_FALSE(MyConstants::DirtyIngredients.at(4));
    EXPECT_EQ(MyConstants::IngredientCount.size(), 27u);
    EXPECT_TRUE(MyConstants::CurrentWorld.empty());
}

TEST(SaveFolder, SaveFilesLieInTheEnginesSaveFolder) {
    eng::TestDriver d(testing_support::gameContent());
    // Path objects are compared element by element, so the separator style of the returned string
    // doesn't matter.
    EXPECT_EQ(std::filesystem::path(MyConstants::pathForDocumentsFile("Currency.dat")), d.saveDir() / "Currency.dat");
    // Owners may use either helper and must still reach the same file, so the two strings have to
    // match exactly.
    EXPECT_EQ(MyUtils::pathForDocumentsFile("Task.dat"), MyConstants::pathForDocumentsFile("Task.dat"));
}

TEST(SaveFolder, PhoneRulesTakeTheFolderAboveTheAppData) {
    struct Case {
        SaveFolder::Phone phone;
        std::string dataPath;
        std::string folder;
    };
    // Platform and data path are passed in, so both rules run on any machine without a driver. The
    // iPhone row drops two parts, Data and Game.app, and then adds Documents; the Android row
    // drops files and adds nothing.
    const std::vector<Case> cases = {
        // Android keeps the saves in the parent of the persistent-data folder, not in it.
        {SaveFolder::Phone::Android, "/storage/emulated/0/Android/data/com.game/files",
         "/storage/emulated/0/Android/data/com.game"},
        {SaveFolder::Phone::IPhone, "/var/containers/Bundle/Application/AB12/Game.app/Data",
         "/var/containers/Bundle/Application/AB12/Documents"},
    };
    for (const auto& c : cases) EXPECT_EQ(SaveFolder::fromDataPath(c.phone, c.dataPath), c.folder) << c.dataPath;
}

TEST(MyUtils, BoolsAreStoredAsOneOrZeroAndOnlyOneReadsTrue) {
    eng::TestDriver d(testing_support::gameContent());
    MyUtils::SetBool("Flag", true);
    // The raw integer is read with a default of -1, so a key that was never written can't pass for
    // a stored false.
    EXPECT_EQ(d.engine().prefs().getInt("Flag", -1), 1);
    EXPECT_TRUE(MyUtils::GetBool("Flag"));
    MyUtils::SetBool("Flag", false);
    EXPECT_EQ(d.engine().prefs().getInt("Flag", -1), 0);
    // Two is not zero and still reads as false: GetBool compares with one, so a flag stored as
    // some other number counts as unset.
    MyUtils::SetInt("Flag", 2);
    EXPECT_FALSE(MyUtils::GetBool("Flag"));
    // A missing key gives zero or empty text, which these getters can't tell apart from a stored
    // zero or a stored empty string.
    EXPECT_EQ(MyUtils::GetInt("Missing"), 0);
    EXPECT_EQ(MyUtils::GetString("Missing"), "");
    MyUtils::SetString("Language", "localizedText_en");
    EXPECT_EQ(MyUtils::GetString("Language"), "localizedText_en");
}

// ---- save documents ----

eng::DriverOptions atNoon() {
    eng::DriverOptions o = testing_support::gameContent();
    // The device clock is pinned to a known second, so the written text can be compared whole.
    o.deviceTime = eng::DateTime{2024, 3, 9, 12, 0, 0, 0};
    return o;
}

TEST(SaveDocument, TimeIsWrittenInOneInvariantFormAndReadBackAsSecondsSince) {
    eng::TestDriver d(atNoon());
    eng::XmlDocument doc = SaveDocument::create();
    // appendTime takes the current device time itself and returns the new node, which is then
    // handed straight to secondsSince.
    pugi::xml_node time = SaveDocument::appendTime(doc.root());
    EXPECT_STREQ(doc.root().name(), "item");
    // Year first, two-digit fields, a 24-hour clock and no zone or fraction: the text doesn't
    // depend on the language settings of the device.
    EXPECT_STREQ(time.attribute("value").value(), "2024-03-09T12:00:00");
    // The clock moves to 12:01:30 while the node keeps 12:00:00, which gives 90 seconds.
    d.deviceClock()->advanceSeconds(90);
    EXPECT_DOUBLE_EQ(SaveDocument::secondsSince(time, "test"), 90.0);
}

TEST(SaveDocument, AnUnreadableTimeCountsAsNoTimeAtAll) {
    eng::TestDriver d(atNoon());
    // A US-style date, an empty value, and a text in the right form that names a day February
    // doesn't have. The last one shows that the calendar is checked and not just the layout.
    for (const char* bad : {"3/9/2024 11:00:00 AM", "", "2024-02-30T10:00:00"}) {
        eng::XmlDocument doc = SaveDocument::create();
        pugi::xml_node time = doc.root().append_child("Time");
        time.append_attribute("value").set_value(bad);
        // A new capture for each value keeps the message of an earlier one from satisfying the
        // check.
        eng::LogCapture log;
        // The second argument is the name that appears in the log, so a bad time can be traced to
        // its save file.
        EXPECT_EQ(SaveDocument::secondsSince(time, "Currency.dat"), 0.0) << bad;
        EXPECT_TRUE(log.contains("Currency.dat")) << bad;
    }
    eng::XmlDocument doc = SaveDocument::create();
    // No Time child was added here. An absent node gives zero as well, so an owner needn't test
    // for it before asking.
    EXPECT_EQ(SaveDocument::secondsSince(eng::XmlDocument::child(doc.root(), "Time"), "x"), 0.0);
}

// Keeps document order, so callers can check where an element stands as well as that it exists.
// Text and comment nodes are skipped.
std::vector<std::string> childNames(pugi::xml_node root) {
    std::vector<std::string> out;
    for (pugi::xml_node c : root.children())
        if (c.type() == pugi::node_element) out.emplace_back(c.name());
    return out;
}

TEST(SaveDocument, OneWorldElementIsRefilledAndMovedToTheEnd) {
    eng::TestDriver d(testing_support::gameContent());
    auto file = d.saveDir() / "GamePlayData.dat";
    eng::XmlDocument doc = SaveDocument::create();
    pugi::xml_node city1 = doc.root().append_child("City1");
    // City1 gets both an attribute and a child with its own attribute, because the refill has to
    // clear the two kinds of content separately.
    city1.append_attribute("Old").set_value("1");
    city1.append_child("Level").append_attribute("stars").set_value("3");
    doc.root().append_child("City2").append_attribute("Opened").set_value("7");
    ASSERT_TRUE(SaveDocument::write(doc, file, "test"));

    // The helper does the loading, emptying, moving and writing; the callback sets just the new
    // contents on the element it is given. City2 passes through unchanged.
    ASSERT_TRUE(SaveDocument::writeWorldElement(file, "test", "City1",
                                                [](pugi::xml_node e, bool) { eng::XmlDocument::writeInt(e, "Opened", 4); }));
    auto loaded = eng::XmlDocument::load(file);
    ASSERT_EQ(loaded.status, eng::XmlDocument::LoadStatus::Loaded);
    pugi::xml_node root = loaded.document.root();
    // City1 was first and is now last. Element order changes from save to save, so readers must
    // look a world up by name and not by position.
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"City2", "City1"}));
    pugi::xml_node refilled = eng::XmlDocument::child(root, "City1");
    EXPECT_FALSE(refilled.attribute("Old")) << "the old attributes are dropped";
    EXPECT_FALSE(refilled.first_child()) << "the old children are dropped";
    EXPECT_STREQ(refilled.attribute("Opened").value(), "4");
    EXPECT_STREQ(eng::XmlDocument::child(root, "City2").attribute("Opened").value(), "7");
}

TEST(SaveDocument, WorldElementOfAMissingOrCorruptFileStartsAFreshDocument) {
    eng::TestDriver d(testing_support::gameContent());
    auto file = d.saveDir() / "StoreData.dat";
    auto fill = [](pugi::xml_node e, bool) { eng::XmlDocument::writeBool(e, "Seen", false); };
    // StoreData.dat doesn't exist yet, so this call has to create the document, its root and the
    // City3 element.
    ASSERT_TRUE(SaveDocument::writeWorldElement(file, "store", "City3", fill));
    auto first = eng::XmlDocument::load(file);
    ASSERT_EQ(first.status, eng::XmlDocument::LoadStatus::Loaded);
    EXPECT_STREQ(first.document.root().name(), "item");
    // Booleans are stored as words with a capital letter, so a comparison with lower-case "false"
    // would not match.
    EXPECT_STREQ(first.document.root().child("City3").attribute("Seen").value(), "False");

    // The closing tag lacks its final bracket, which makes the text malformed. Writing it
    // directly, without SaveDocument, puts exactly these bytes on disk.
    ASSERT_TRUE(eng::writeFileAtomically(file, "<item><City3 Seen=\"True\"></item"));
    eng::LogCapture log;
    ASSERT_TRUE(SaveDocument::writeWorldElement(file, "store", "City1", fill));
    EXPECT_TRUE(log.contains("StoreData.dat"));
    auto second = eng::XmlDocument::load(file);
    ASSERT_EQ(second.status, eng::XmlDocument::LoadStatus::Loaded);
    // City3 is not rescued from the broken text: the new document starts empty and holds just the
    // world written now.
    EXPECT_EQ(childNames(second.document.root()), (std::vector<std::string>{"City1"}));
    int setAside = 0;
    // rfind with start position 0 can match at the very beginning alone, which makes it a prefix
    // test; the result adds 0 or 1. The rest of the new name is left open.
    for (const auto& e : std::filesystem::directory_iterator(d.saveDir()))
        setAside += e.path().filename().string().rfind("StoreData.dat.corrupt-", 0) == 0;
    EXPECT_EQ(setAside, 1) << "the unreadable bytes are kept under a new name";
}

// ---- the delayed one-node save ----

// An owner of a one-node save: each node write puts the current count of an
// id into "Queue.dat" and notes when it happened.
class QueueOwner : public eng::Behaviour {
public:
    // One row per node write: the engine time in seconds, the id, and the count as it stood at
    // that moment.
    struct Write {
        double at;
        std::string id;
        int count;
    };
    // The live values. The queue holds ids and no counts, so a change made while an id waits is
    // what its turn writes.
    std::map<std::string, int> counts;
    std::vector<Write> writes;
    // Null until configure() has run, so that must come before save(), a pause or a quit. The
    // callback holds a pointer to this owner, and as a member the queue goes when the owner goes.
    std::unique_ptr<SaveQueue<std::string>> saves;

    void configure(float d, SaveQueueBusy r) {
        saves = std::make_unique<SaveQueue<std::string>>(*this, d, r, [this](const std::string& id) { writeNode(id); });
    }
    // The delayed call reaches the owner by this name, so the method and its entry in describe()
    // must keep the same spelling.
    void CheckInQueue() { saves->CheckInQueue(); }
    // Acts on entering the pause. On resuming it does nothing, and the delayed call goes on as
    // arranged.
    void onApplicationPause(bool paused) override {
        if (paused) saves->writePending();
    }
    void onApplicationQuit() override { saves->writePending(); }

    // Reads the file, sets the node of `id` from memory and writes it back.
    void writeNode(const std::string& id) {
        auto file = std::filesystem::path(MyConstants::pathForDocumentsFile("Queue.dat"));
        auto loaded = SaveDocument::load(file, "queue");
        // Without a loadable file the write begins from an empty document, which is how the first
        // save creates Queue.dat.
        eng::XmlDocument doc =
            loaded.status == eng::XmlDocument::LoadStatus::Loaded ? std::move(loaded.document) : SaveDocument::create();
        // Finds the Task with this id or adds it, so repeated saves update one node and the nodes
        // of other ids stay.
        pugi::xml_node node = eng::XmlDocument::ensureChildByAttribute(doc.root(), "Task", "id", id);
        eng::XmlDocument::writeInt(node, "count", counts[id]);
        SaveDocument::write(doc, file, "queue");
        writes.push_back({eng::engine().time.time, id, counts[id]});
    }

    static void describe(eng::TypeBuilder<QueueOwner>& t) { t.method("CheckInQueue", &QueueOwner::CheckInQueue); }
};

QueueOwner* makeOwner(float delay, SaveQueueBusy rule) {
    // The flag lasts for the whole process, so the type is registered once although each queue
    // test makes a new owner.
    static bool registered = false;
    if (!registered) {
        registered = true;
        eng::registry().add<QueueOwner>("TestSaveQueueOwner");
    }
    auto* owner = eng::createObject("Owner")->add<QueueOwner>();
    owner->configure(delay, rule);
    return owner;
}

// The count of `id` in the file as it is now.
int countInFile(eng::TestDriver& d, const std::string& id) {
    auto loaded = eng::XmlDocument::load(d.saveDir() / "Queue.dat");
    // -1 means that no file could be loaded, while 0 further down means a loaded file without a
    // node for this id. Tests use the 0 to show that an id is still waiting.
    if (loaded.status != eng::XmlDocument::LoadStatus::Loaded) return -1;
    pugi::xml_node node = eng::XmlDocument::childByAttribute(loaded.document.root(), "Task", "id", id);
    return node ? eng::XmlDocument::readInt(node, "count", -1, "test") : 0;
}

TEST(SaveQueue, UpdatesInABurstAreWrittenOnePerDelayWithTheValuesOfTheirTurn) {
    eng::TestDriver d(testing_support::gameContent());
    QueueOwner* owner = makeOwner(1.0f, SaveQueueBusy::UntilCheckInQueue);
    d.step();
    // Taken after the first frame and before the first save, so the write times below can be
    // measured as whole delays from here.
    double t0 = d.engine().time.time;
    owner->counts = {{"Task1", 1}, {"Task2", 1}, {"Task3", 1}};
    owner->saves->save("Task1");
    owner->saves->save("Task2");
    owner->saves->save("Task3");
    ASSERT_EQ(owner->writes.size(), 1u) << "only the first is written at once";
    EXPECT_EQ(countInFile(d, "Task1"), 1);
    EXPECT_EQ(countInFile(d, "Task2"), 0);
    EXPECT_TRUE(owner->saves->busy());

    owner->counts["Task2"] = 5;  // counted again while waiting: its turn writes 5
    // At 0.9 seconds the delay of 1.0 hasn't passed. The next step goes to 1.1, so exactly one
    // delayed call falls between the two checks.
    d.advance(0.9);
    EXPECT_EQ(owner->writes.size(), 1u);
    d.advance(0.2);
    ASSERT_EQ(owner->writes.size(), 2u);
    EXPECT_EQ(owner->writes[1].id, "Task2");
    // The tolerance covers the call landing on a frame shortly after it is due.
    EXPECT_NEAR(owner->writes[1].at - t0, 1.0, 0.02);
    EXPECT_EQ(countInFile(d, "Task2"), 5);

    owner->counts["Task3"] = 9;
    // Now at about 2.1 seconds. The second write started its own delay, so Task3 follows near 2.0
    // and not together with Task2.
    d.advance(1.0);
    ASSERT_EQ(owner->writes.size(), 3u);
    EXPECT_EQ(owner->writes[2].id, "Task3");
    EXPECT_NEAR(owner->writes[2].at - t0, 2.0, 0.02);
    EXPECT_EQ(countInFile(d, "Task3"), 9);
    EXPECT_TRUE(owner->saves->busy()) << "busy until the last delayed call";
    // The call near 3.0 finds nothing waiting; it clears the busy state and writes nothing, which
    // is why the count stays at three.
    d.advance(1.0);
    EXPECT_FALSE(owner->saves->busy());
    EXPECT_EQ(owner->writes.size(), 3u);
}

TEST(SaveQueue, AnIdQueuedTwiceIsWrittenTwice) {
    eng::TestDriver d(testing_support::gameContent());
    QueueOwner* owner = makeOwner(0.4f, SaveQueueBusy::UntilCheckInQueue);
    d.step();
    owner->counts = {{"7", 1}};
    // The first save is written at once and the other two wait as separate entries. Their turns
    // come near 0.4 and 0.8 seconds, inside the one second that follows; merging equal ids would
    // give two writes.
    for (int i = 0; i < 3; ++i) owner->saves->save("7");
    d.advance(1.0);
    EXPECT_EQ(owner->writes.size(), 3u);
}

TEST(SaveQueue, AWriterBusyOnlyWhileWritingWritesTheNextChangeAtOnce) {
    eng::TestDriver d(testing_support::gameContent());
    QueueOwner* owner = makeOwner(0.5f, SaveQueueBusy::UntilWriteEnds);
    d.step();
    owner->counts = {{"3", 1}, {"4", 1}};
    owner->saves->save("3");
    // With this rule the queue is free again as soon as save() returns, even though the delay of
    // 0.5 seconds is still running.
    EXPECT_FALSE(owner->saves->busy());
    owner->saves->save("4");
    ASSERT_EQ(owner->writes.size(), 2u);
    // Both writes fall in one frame and read the same engine time, so exact equality holds.
    EXPECT_EQ(owner->writes[0].at, owner->writes[1].at);
    EXPECT_EQ(countInFile(d, "4"), 1);
    // Each write still arranges its delayed call.
    EXPECT_TRUE(owner->isInvoking("CheckInQueue"));
    // The delayed call has run by 0.6 seconds; with nothing waiting it adds no write and isn't
    // arranged again.
    d.advance(0.6);
    EXPECT_FALSE(owner->isInvoking("CheckInQueue"));
    EXPECT_EQ(owner->writes.size(), 2u);
}

TEST(SaveQueue, WaitingIdsAreWrittenAtOnceWhenTheGamePausesOrQuits) {
    // The driver and owner are made inside the loop, so the quit run starts with its own engine
    // and an empty queue.
    for (bool quit : {false, true}) {
        eng::TestDriver d(testing_support::gameContent());
        QueueOwner* owner = makeOwner(1.0f, SaveQueueBusy::UntilCheckInQueue);
        d.step();
        owner->counts = {{"Task1", 1}, {"Task2", 1}};
        owner->saves->save("Task1");
        owner->saves->save("Task2");
        // Changed after Task2 was queued, so a queue that had kept the value from save() would
        // write 1 here.
        owner->counts["Task2"] = 4;
        if (quit)
            d.engine().applicationQuit();
        else
            d.engine().applicationPause(true);
        ASSERT_EQ(owner->writes.size(), 2u) << (quit ? "quit" : "pause");
        EXPECT_EQ(countInFile(d, "Task2"), 4) << "with the values of that moment";
        // The ids leave the queue as they are written; otherwise the delayed call still to come
        // would write Task2 again.
        EXPECT_TRUE(owner->saves->waiting().empty());
        // The delayed call that was arranged still runs, and has nothing left to write.
        d.advance(1.1);
        EXPECT_EQ(owner->writes.size(), 2u);
        EXPECT_FALSE(owner->saves->busy());
    }
}

}  // namespace
