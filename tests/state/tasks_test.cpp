// The task definitions and the task list on the real canvas and a real
// "Task.dat": the file written whole and extended by id, the rows of a picked
// world, claims that pay once, the one-second save queue, a world switch with
// saves still waiting, the hint pop-up, and a restart.
#include <gtest/gtest.h>

#include "platform/ui/rect_transform.hpp"
#include "progress_test_support.hpp"
#include "state/localization_manager.hpp"

using namespace fk;
using namespace progress_tests;
using state_tests::savedIn;
using state_tests::TempFolder;

namespace {

// Checks the task list by comparing its rows, the wallet and achievement totals, and "Task.dat"
// parsed again from disk. The usual order is to write a prepared file if one is needed, create a
// driver on the test's folder, load the screen, pick a world, and then act through the list or by
// taps. The file has to exist before the screen loads, because that is when missing tasks are
// added, and rows exist only after a world is picked. The folder outlives a driver, so a second
// driver on it acts as a restart.
const std::string kRows = "/AchievementCanvas/TaskList/TaskPopup/Panel/List/Viewport/Content/";

// The id must belong to the picked world, as at() throws otherwise. Picking another world replaces
// the rows, so fetch them again afterwards.
_TaskDetail& rowOf(const std::string& id) { return *tasks().task.at(id); }

// Keeps the order of the file, which the tests depend on: a world that gets extended moves to the
// end.
std::vector<std::string> worldsOnDisk(const std::filesystem::path& folder) {
    std::vector<std::string> out;
    eng::XmlDocument doc = readXml(folder / "Task.dat");
    for (pugi::xml_node w : doc.root().children("GamePlay")) out.push_back(w.attribute("name").value());
    return out;
}

// Parses the file afresh on each call, so the answer is what is on disk at that moment and not
// what the list holds in memory.
std::vector<std::string> taskIdsOnDisk(const std::filesystem::path& folder, const std::string& world) {
    std::vector<std::string> out;
    eng::XmlDocument doc = readXml(folder / "Task.dat");
    pugi::xml_node w = eng::XmlDocument::childByAttribute(doc.root(), "GamePlay", "name", world);
    for (pugi::xml_node t : w.children("Task")) out.push_back(t.attribute("id").value());
    return out;
}

using Records = std::vector<std::tuple<std::string, int, bool, bool>>;  // id, count, completed, claimed

// A world element of "Task.dat" holding these records, each with the Burger
// Diner's first target and reward.
std::string worldElement(const std::string& world, const Records& records) {
    // Count and completion are written independently, so a record may be completed with a count of
    // 0. The total is fixed at 1 whatever the id, which lets a test tell these rows from ones
    // built from the definitions.
    std::string element = "<GamePlay name=\"" + world + "\">";
    for (const auto& [id, count, completed, claimed] : records) {
        element += "<Task id=\"" + id + "\"><IsUnlock>True</IsUnlock><Completed>" + (completed ? "True" : "False") +
                   "</Completed><CurrentCount>" + std::to_string(count) + "</CurrentCount><Detail>TASK_CITY1_01</Detail>"
                   "<CoinsEarned>30</CoinsEarned><XpEarned>10</XpEarned><hasClaimed>" + (claimed ? "True" : "False") +
                   "</hasClaimed><TotalCount>1</TotalCount><hintText>TASK_CITY1_01_HINT</hintText></Task>";
    }
    return element + "</GamePlay>";
}

// The time element goes first, as in a file the game writes itself.
std::string taskFile(const std::string& elements) {
    return "<item><Time value=\"2024-01-01T10:00:00\"/>" + elements + "</item>";
}

// Untouched tasks Task1 to Task<n>. With 25 this matches a complete world, to which nothing has to
// be added.
Records openTasks(int n) {
    Records out;
    for (int i = 1; i <= n; ++i) out.emplace_back("Task" + std::to_string(i), 0, false, false);
    return out;
}

// The tests expect 100 units for each visible row plus a fixed 200: 4 rows give 600, 25 give 2700
// and 24 give 2600.
float listHeight() { return tasks().contents->get<eng::RectTransform>()->sizeDelta.y; }

// There is no common start, because several tests write the save file first. Each driver is local
// to its test body and so is destroyed before the folder is removed.
class Tasks : public ::testing::Test {
protected:
    // Resets the run-wide constants before and after each test, so a world picked in one test does
    // not reach the next.
    state_tests::ConstantsGuard constants;
    TempFolder folder;
};

TEST_F(Tasks, AFirstStartWritesEveryWorldsTasksWhole) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    eng::XmlDocument doc = readXml(folder.path() / "Task.dat");
    EXPECT_STREQ(doc.root().first_child().name(), "Time");
    // The worlds are listed in the order they are written, with City4 ahead of City3; sorting them
    // here would hide a change.
    EXPECT_EQ(worldsOnDisk(folder.path()), (std::vector<std::string>{"City1", "City2", "City4", "City3"}));
    pugi::xml_node first = doc.root().child("GamePlay").child("Task");
    std::vector<std::string> children;
    for (pugi::xml_node c : first.children()) children.push_back(std::string(c.name()) + "=" + c.text().as_string());
    // Names, values and order of the child elements are all compared, including the capitalised
    // True and False.
    EXPECT_EQ(children, (std::vector<std::string>{"IsUnlock=True", "Completed=False", "CurrentCount=0",
                                                  "Detail=TASK_CITY1_01", "CoinsEarned=30", "XpEarned=10",
                                                  "hasClaimed=False", "TotalCount=1", "hintText=TASK_CITY1_01_HINT"}));
    for (const char* world : {"City1", "City2", "City4", "City3"}) EXPECT_EQ(taskIdsOnDisk(folder.path(), world).size(), 25u);

    // A second start with nothing new leaves the file as it is.
    const std::string before = *d.readSaveFile("Task.dat");
    // Loading the definitions again meets a complete file; the whole text is compared, so even a
    // reordering would fail.
    tasks().fill->LoadDetails();
    EXPECT_EQ(*d.readSaveFile("Task.dat"), before);
}

TEST_F(Tasks, AnOlderFileGetsTheTasksAndWorldsItLacksByIdAndKeepsItsProgress) {
    // Task2 is missing between the others; Task26 is one the definitions no longer have.
    writeText(folder.path() / "Task.dat",
              taskFile(worldElement("City1", {{"Task1", 1, true, true}, {"Task3", 7, false, false}, {"Task26", 2, false, false}}) +
                       worldElement("City4", openTasks(25))));
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    EXPECT_EQ(worldsOnDisk(folder.path()), (std::vector<std::string>{"City4", "City1", "City2", "City3"}))
        << "the extended world moves to the end, a complete one stays, the missing ones are added";
    std::vector<std::string> ids = taskIdsOnDisk(folder.path(), "City1");
    // The file held three tasks, two of them among the 25 defined. The 23 missing ones are added:
    // 3 + 23 = 26, with the undefined Task26 kept.
    ASSERT_EQ(ids.size(), 26u);
    // Added tasks go after those already in the file, so Task2 comes fourth instead of returning
    // to its place between Task1 and Task3.
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 4), (std::vector<std::string>{"Task1", "Task3", "Task26", "Task2"}));
    EXPECT_EQ(ids.back(), "Task25");
    EXPECT_EQ(taskCountOnDisk(folder.path(), "City1", "Task3"), 7) << "tasks in the file keep their progress";
    EXPECT_EQ(taskCountOnDisk(folder.path(), "City1", "Task2"), 0);
}

TEST_F(Tasks, NoDefinitionsWriteNoFile) {
    eng::TestDriver d(savedIn(folder.path()));
    TAskFilling* definitions = eng::createObject("Definitions")->add<TAskFilling>();
    d.step(2);
    // Proves that the component did start, so the missing file means nothing was written and not
    // that it was too early to look.
    ASSERT_TRUE(definitions->started());
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Task.dat"));
}

TEST_F(Tasks, PickingAWorldShowsItsOpenAndClaimableTasksClaimableFirst) {
    // A world of six tasks, two of them claimed and one claimable.
    Records records;
    // Tasks 2, 4 and 5 are completed, and 4 and 5 are claimed as well. That leaves 1, 3 and 6
    // open, Task2 claimable and two hidden.
    for (int i = 1; i <= 6; ++i) records.emplace_back("Task" + std::to_string(i), 0, i == 2 || i == 4 || i == 5, i == 4 || i == 5);
    writeText(folder.path() / "Task.dat", taskFile(worldElement("City9", records)));
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    EXPECT_TRUE(tasks().task.empty()) << "nothing is loaded before a world is picked";
    // With no rows loaded the status check answers true. Once City1 is picked below, it answers
    // false for the open Task2.
    EXPECT_TRUE(tasks().CheckStatus("Task1", "burn 1 dish"));

    pickWorld("City9");
    // Six tasks less the two claimed ones; open and claimable rows both count.
    EXPECT_EQ(tasks().currentTasks, 4);
    EXPECT_FLOAT_EQ(listHeight(), 600.f);
    EXPECT_EQ(tasks().NoOfTaskToBeClaimed(), 1);
    _TaskDetail& claimable = rowOf("Task2");
    // Task2 is second in the file but first in the list, because claimable rows are moved to the
    // front.
    EXPECT_EQ(claimable.object().siblingIndex(), 0);
    EXPECT_TRUE(claimable.claimButton()->interactable);
    EXPECT_TRUE(claimable.Tick->enabled());
    EXPECT_EQ(claimable.bg->picture.name, "panel");
    EXPECT_FALSE(rowOf("Task4").object().activeSelf()) << "claimed tasks are hidden";
    _TaskDetail& open = rowOf("Task1");
    EXPECT_TRUE(open.object().activeSelf());
    EXPECT_FALSE(open.claimButton()->interactable);
    EXPECT_EQ(open.book->picture.name, "star_empty");
    EXPECT_EQ(open.coins->text, "30");

    // Another world's rows replace these: its "Task2" is its own, still open.
    pickWorld("City1");
    EXPECT_EQ(tasks().currentTasks, 25);
    EXPECT_FALSE(tasks().CheckStatus("Task2", ""));
    // City1's Task2 needs 10 where City9's needed 1, so the row cannot be left over from the
    // previous world.
    EXPECT_EQ(rowOf("Task2").TotalReqCount, 10);
    EXPECT_EQ(tasks().NoOfTaskToBeClaimed(), 0);
    EXPECT_FALSE(tasks().IncreaseTaskCount("Task30", "")) << "an id the world lacks is not counted";
}

TEST_F(Tasks, AClaimPaysOnceAndCountsTowardsOvertime) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    pickWorld("City1");
    EXPECT_FLOAT_EQ(listHeight(), 2700.f);
    // Task1 has a total of 1, so a single count completes it and makes it claimable.
    EXPECT_TRUE(tasks().IncreaseTaskCount("Task1", "burn 1 dish"));
    tasks().OnClick();
    d.step();
    ASSERT_TRUE(d.tap(kRows + "Task1/Claim"));
    EXPECT_EQ(wallet().TotalCurrency(), 30);
    EXPECT_EQ(wallet().Totalxp(), 10);
    // This achievement counts the coins earned and not the number of claims: it rises by 30 for
    // one claim.
    EXPECT_EQ(achievements().achivement.at(10)->currentcount, 30);
    EXPECT_FALSE(rowOf("Task1").object().activeSelf());
    EXPECT_EQ(tasks().currentTasks, 24);
    EXPECT_FLOAT_EQ(listHeight(), 2600.f);
    EXPECT_EQ(tasks().NoOfTaskToBeClaimed(), 0);

    // A repeated claim must change neither the wallet nor the achievement.
    tasks().OnClickClaim("Task1");
    tasks().OnClickClaim("Task2");  // open: nothing to pay
    EXPECT_EQ(wallet().TotalCurrency(), 30);
    EXPECT_EQ(achievements().achivement.at(10)->currentcount, 30);
}

TEST_F(Tasks, SavesAreWrittenOneSecondApartWithTheValuesOfTheirTurn) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    pickWorld("City1");
    _TaskManager& list = tasks();
    // The first save is written at once and the later ones wait, one second apart. Task2 is
    // therefore on disk straight away, while Task3 and Task5 are queued.
    list.IncreaseTaskCount("Task2", "serving");
    list.IncreaseTaskCount("Task3", "serving");
    list.IncreaseTaskCount("Task5", "serving");
    EXPECT_EQ(taskCountOnDisk(folder.path(), "City1", "Task2"), 1);
    EXPECT_EQ(taskCountOnDisk(folder.path(), "City1", "Task3"), 0);
    list.IncreaseTaskCount("Task3", "serving");  // its turn writes 2
    // At 0.9 seconds Task3 is still waiting. At 1.1 it is written with 2, the value at its turn
    // and not the 1 it had when queued. Task5 follows by 2.1 seconds.
    d.advance(0.9);
    EXPECT_EQ(taskCountOnDisk(folder.path(), "City1", "Task3"), 0);
    d.advance(0.2);
    EXPECT_EQ(taskCountOnDisk(folder.path(), "City1", "Task3"), 2);
    EXPECT_EQ(taskCountOnDisk(folder.path(), "City1", "Task5"), 0);
    d.advance(1.0);
    EXPECT_EQ(taskCountOnDisk(folder.path(), "City1", "Task5"), 1);
}

TEST_F(Tasks, AWorldSwitchWritesTheWaitingCountsIntoTheirOwnWorld) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    pickWorld("City1");
    // The first of the three counts is written at once as 1; the change to 3 is still waiting when
    // the world is switched.
    for (int i = 0; i < 3; ++i) tasks().IncreaseTaskCount("Task2", "serving");
    EXPECT_EQ(taskCountOnDisk(folder.path(), "City1", "Task2"), 1);

    pickWorld("City2");
    EXPECT_EQ(taskCountOnDisk(folder.path(), "City1", "Task2"), 3);
    // Both worlds have a Task2, so a save that took its world from the current pick would end up
    // here.
    EXPECT_EQ(taskCountOnDisk(folder.path(), "City2", "Task2"), 0);
    tasks().IncreaseTaskCount("Task6", "serving");
    // Long enough for anything still queued to be written, so a late save into the wrong world
    // would be caught.
    d.advance(3.0);
    EXPECT_EQ(taskCountOnDisk(folder.path(), "City1", "Task2"), 3);
    EXPECT_EQ(taskCountOnDisk(folder.path(), "City2", "Task2"), 0);
    EXPECT_EQ(taskCountOnDisk(folder.path(), "City2", "Task6"), 1);

    pickWorld("City1");
    EXPECT_EQ(rowOf("Task2").curentcount, 3);
}

TEST_F(Tasks, TheHintButtonOfARowShowsThatRowsHint) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    // Loaded before the world is picked, so the language table is there when the rows are made.
    LocalizationManager::instance->LoadLocalizedText("localizedText_en");
    pickWorld("City1");
    tasks().OnClick();
    d.step();
    ASSERT_TRUE(d.tap(kRows + "Task3/Hint"));
    EXPECT_TRUE(tasks().hintpopup->activeSelf());
    EXPECT_EQ(tasks().hintText->text, "Every serve from a cola cup counts.");
    EXPECT_EQ(rowOf("Task3").task->text, "Serve 15 colas");
    ASSERT_TRUE(d.tap("/AchievementCanvas/TaskList/HintPopup/Panel/Close"));
    EXPECT_FALSE(tasks().hintpopup->activeSelf());
    ASSERT_TRUE(d.tap("/AchievementCanvas/TaskList/TaskPopup/Panel/Back"));
    EXPECT_FALSE(tasks().TaskPopup->activeSelf());
}

TEST_F(Tasks, ResetWritesTheFileFromTheDefinitionsAgain) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    pickWorld("City2");
    tasks().IncreaseTaskCount("Task2", "serving");
    // Lets the save interval pass, so no earlier save is still due when the reset rewrites the
    // file.
    d.advance(1.1);
    tasks().reset();
    EXPECT_EQ(taskCountOnDisk(folder.path(), "City2", "Task2"), 0);
    EXPECT_EQ(worldsOnDisk(folder.path()), (std::vector<std::string>{"City1", "City2", "City4", "City3"}));
}

TEST_F(Tasks, ARestartReadsTheTasksBack) {
    {
        eng::TestDriver d(savedIn(folder.path()));
        loadScreen(d);
        pickWorld("City4");
        // One count completes Task3 in this world, so the claim that follows succeeds. Task6 is
        // completed the same way but left unclaimed.
        tasks().IncreaseTaskCount("Task3", "upgrade1 task");
        tasks().OnClickClaim("Task3");
        tasks().IncreaseTaskCountByAmount("Task1", "serving", 6);
        tasks().IncreaseTaskCount("Task6", "upgrade1 task");
        // No time has passed since the first change, so the later saves have not had their turn;
        // the next run must still find every one of them.
        d.engine().applicationQuit();
    }
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    pickWorld("City4");
    EXPECT_TRUE(rowOf("Task3").hasclaimed);
    EXPECT_FALSE(rowOf("Task3").object().activeSelf());
    EXPECT_EQ(rowOf("Task1").curentcount, 6);
    EXPECT_TRUE(rowOf("Task6").Completed);
    // Only Task6 is left to claim. The claimed Task3 stays hidden, so 25 - 1 = 24 rows remain.
    EXPECT_EQ(tasks().NoOfTaskToBeClaimed(), 1);
    EXPECT_EQ(tasks().currentTasks, 24);
}

}  // namespace
