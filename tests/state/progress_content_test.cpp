// The progress content as the game ships it: the 29 achievements, the four
// worlds' 25 tasks, the world records with their chests, and every text key
// they look up in all three language tables.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "progress_test_support.hpp"
#include "state/language_file.hpp"
#include "state/localized_text.hpp"
#include "state/timer.hpp"

using namespace fk;
using namespace progress_tests;
using state_tests::savedIn;
using state_tests::TempFolder;

namespace {

// The parse check is non-fatal, so a missing or malformed file is reported under its language name
// and the caller still receives whatever entries were read.
std::map<std::string, std::string> languageTable(const char* name) {
    // Binary mode hands the parser the file's exact bytes, with no newline conversion.
    std::ifstream in(std::string(FK_SOURCE_CONTENT_DIR) + "/texts/" + name + ".json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    LocalizationData data;
    std::string error;
    EXPECT_TRUE(LanguageFile::parse(text.str(), data, error)) << name << ": " << error;
    std::map<std::string, std::string> out;
    // If a key appears more than once, its last value wins.
    for (const auto& item : data.items) out[item.key] = item.value;
    return out;
}

// Pads to the two digits used in the text keys: 7 gives "07", 25 stays "25".
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string upper(std::string s) {
    // The cast to unsigned char is needed because std::toupper is undefined for negative values
    // other than EOF, which a plain char may hold.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class ProgressContent : public ::testing::Test {
protected:
    state_tests::ConstantsGuard constants;
    TempFolder folder;
};

TEST_F(ProgressContent, TheAchievementListHoldsEveryCountedIdInIdOrder) {
    eng::TestDriver d(savedIn(folder.path()));
    // A fatal assertion inside loadScreen leaves only that helper, so the test goes on after a
    // failed load; achievements() then throws if no list exists.
    loadScreen(d);
    std::vector<int> ids;
    int coins = 0, xp = 0;
    eng::Object* content = achievements().contents.get();
    // Walks the content's children instead of the achivement map, so the collected ids carry the
    // order of the rows themselves.
    for (size_t i = 0; i < content->childCount(); ++i) {
        const AchivementDetail* row = content->child(i)->get<AchivementDetail>();
        ASSERT_NE(row, nullptr);
        ids.push_back(row->id);
        coins += row->coinsearned;
        xp += row->xpearned;
        EXPECT_GT(row->totalcount, 0) << row->id;
        EXPECT_FALSE(row->detail.empty()) << row->id;
    }
    std::vector<int> expected;
    for (int id = 1; id <= 29; ++id) expected.push_back(id);
    // One comparison covers missing, repeated, extra and misplaced ids, since the rows must read
    // exactly 1 to 29.
    EXPECT_EQ(ids, expected);
    // These are sums over all rows, so changing a single reward means updating the matching total
    // here.
    EXPECT_EQ(coins, 24320);
    EXPECT_EQ(xp, 3755);
    const AchivementDetail& investor = *achievements().achivement.at(7);
    EXPECT_EQ(investor.totalcount, 10000);
    EXPECT_EQ(investor.detail, "Investor");
    EXPECT_EQ(achievements().achivement.at(14)->totalcount, 4) << "one per restaurant";
}

TEST_F(ProgressContent, EveryWorldHasItsTwentyFiveTasksInOrder) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    const TAskFilling& definitions = *tasks().fill;
    ASSERT_EQ(definitions.gameplays.size(), 4u);
    // Each pair is the world's summed coins, then its summed XP. The lookup goes by name, so the
    // order of entries here doesn't matter, and at() throws for a world that isn't listed.
    const std::map<std::string, std::pair<int, int>> totals = {
        {"City1", {4880, 1655}}, {"City2", {4520, 1550}}, {"City4", {5000, 1700}}, {"City3", {5260, 1790}}};
    std::vector<std::string> worldNames;
    for (const Category& c : definitions.gameplays) {
        worldNames.push_back(c.GamePlayName);
        ASSERT_EQ(c.Tasks.size(), 25u) << c.GamePlayName;
        int coins = 0, xp = 0;
        for (size_t i = 0; i < c.Tasks.size(); ++i) {
            const Task& t = c.Tasks[i];
            // The index is zero-based and only the text key is padded: in City1, i = 6 must give
            // the id "Task7", the detail "TASK_CITY1_07" and the hint "TASK_CITY1_07_HINT".
            const std::string number = twoDigits(static_cast<int>(i) + 1);
            EXPECT_EQ(t.id, "Task" + std::to_string(i + 1));
            EXPECT_EQ(t.Detail, "TASK_" + upper(c.GamePlayName) + "_" + number);
            EXPECT_EQ(t.hintText, t.Detail + "_HINT");
            // Definitions must start unlocked and without any progress.
            EXPECT_TRUE(t.IsUnlock && !t.Completed && !t.hasClaimed && t.CurrentCount == 0) << t.id;
            EXPECT_GE(t.TotalCount, 1) << t.id;
            coins += t.CoinsEarned;
            xp += t.XpEarned;
        }
        EXPECT_EQ(std::make_pair(coins, xp), totals.at(c.GamePlayName)) << c.GamePlayName;
    }
    // The order is part of the check: City4 comes before City3.
    EXPECT_EQ(worldNames, (std::vector<std::string>{"City1", "City2", "City4", "City3"}));
    EXPECT_EQ(tasks().contents->childCount(), 25u) << "one row per task of the longest world";
}

TEST_F(ProgressContent, EveryKeyTheListsLookUpIsInAllThreeLanguages) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    std::set<std::string> keys;
    for (const auto& [id, row] : achievements().achivement) {
        keys.insert("AchivementDetail" + std::to_string(id));
        keys.insert("AchivementHint" + std::to_string(id));
    }
    // Two sets with different demands: everything in keys must exist with non-empty text, while
    // everything in translated must also differ from the English text.
    std::set<std::string> translated = keys;
    for (const Category& c : tasks().fill->gameplays)
        for (const Task& t : c.Tasks) {
            keys.insert(t.Detail);
            keys.insert(t.hintText);
            translated.insert(t.Detail);
            translated.insert(t.hintText);
        }
    eng::Object* canvas = achievements().canvas.get();
    // Label keys go into keys alone, so a label may read the same in every language.
    for (const LocalizedText* label : canvas->getAllInChildren<LocalizedText>(true)) keys.insert(label->key);
    // 29 achievements with two keys each give 58, and 4 worlds of 25 tasks with two keys each give
    // 200. A key shared by two items would collapse in the set and lower the count.
    ASSERT_EQ(translated.size(), 58u + 200u);

    const auto english = languageTable(LanguageFile::English);
    // English has to stay first: a key it lacks ends the test at the assertion below, so
    // english.at(key) is reached only for keys already found there.
    for (const char* name : {LanguageFile::English, LanguageFile::Arabic, LanguageFile::Chinese}) {
        const auto table = languageTable(name);
        for (const std::string& key : keys) {
            auto found = table.find(key);
            ASSERT_NE(found, table.end()) << name << " lacks " << key;
            EXPECT_FALSE(found->second.empty()) << name << " " << key;
            // The string_view makes this a comparison of characters, not pointers, and it keeps
            // English from being compared with itself.
            if (std::string_view(name) != LanguageFile::English && translated.count(key)) {
                EXPECT_NE(found->second, english.at(key)) << name << " has no translation of " << key;
            }
        }
    }
}

TEST_F(ProgressContent, EveryScreenGetsTheFourWorldRecordsWithTheirChests) {
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    const SelectionFilesController& list = worlds();
    ASSERT_EQ(list.Gameplays.size(), 4u);
    struct Expected {
        const char* object;
        const char* element;
        int unlockAt, coins, gems;
    };
    // Rows are matched to Gameplays by index, so they must follow the list's order. The first
    // world has zero for its unlock value and both costs.
    const Expected expected[] = {{"BurgerRecord", "Burger", 0, 0, 0},
                                 {"SportsRecord", "SportsGamePlay", 5, 5000, 15},
                                 {"BakeryRecord", "Bakery", 9, 7500, 20},
                                 {"GourmetRecord", "Gourmet", 13, 10000, 25}};
    std::set<std::string> chestKeys;
    for (size_t i = 0; i < 4; ++i) {
        const DataController& r = *list.Gameplays[i];
        EXPECT_EQ(r.object().name(), expected[i].object);
        EXPECT_EQ(r.ElementName, expected[i].element);
        EXPECT_EQ(r.UnlockAt, expected[i].unlockAt);
        EXPECT_EQ(r.UpgradeCost, expected[i].coins);
        EXPECT_EQ(r.RequiredGems, expected[i].gems);
        // Fatal because the timer is dereferenced right after.
        ASSERT_TRUE(r.timer) << r.object().name();
        // 24 × 60 × 60 × 1000 ms is one day, a value a float holds exactly, so plain equality
        // works.
        EXPECT_EQ(r.timer->msToWait, 86400000.f);
        chestKeys.insert(r.timer->KEY);
    }
    // Two chests with the same KEY would leave fewer than four entries in the set.
    EXPECT_EQ(chestKeys.size(), 4u) << "each chest keeps its own cooldown";
}

}  // namespace
