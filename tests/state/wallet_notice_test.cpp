// The "wallet texts changed" notice, the game state's independence from the
// screens it notifies, and the content check of the three language tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "state/language_file.hpp"
#include "state/state_test_support.hpp"
#include "state/wallet_texts.hpp"

using namespace fk;
using state_tests::TempFolder;

namespace {

// "test b" is registered first but expected second, which shows that the name decides the order.
// The three notices reach a and b, then b, then neither, hence a, b, b.
TEST(WalletTextsNotice, RunsEachNamedListenerOnceInNameOrder) {
    std::vector<std::string> heard;
    WalletTexts::listen("test b", [&] { heard.push_back("b"); });
    WalletTexts::listen("test a", [&] { heard.push_back("a-old"); });
    WalletTexts::listen("test a", [&] { heard.push_back("a"); });  // replaces, not adds
    WalletTexts::changed();
    WalletTexts::stopListening("test a");
    WalletTexts::changed();
    // The listeners hold a reference to the local `heard`, so both must be removed before the test
    // returns; a later notice from another test would otherwise write to a dead vector.
    WalletTexts::stopListening("test b");
    WalletTexts::changed();
    // Other listeners (the screens) may run too; only this test's are counted.
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "b"}));
}

// Reads the source files themselves: the "state" folder beside the content folder, without its
// subfolders. A quoted include that begins with shell/, kitchen/ or stores/ fails and is reported
// with file and line.
TEST(WalletTextsNotice, TheGameStateIncludesNothingOfTheScreens) {
    const std::filesystem::path state = std::filesystem::path(FK_SOURCE_CONTENT_DIR).parent_path() / "state";
    const std::regex screen(R"(#include\s+"(shell|kitchen|stores)/)");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(state)) {
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            EXPECT_FALSE(std::regex_search(line, screen)) << entry.path().filename().string() << ":" << n << " " << line;
        ++files;
    }
    // Guards against passing on a wrong or nearly empty folder, where no forbidden include could
    // be found.
    EXPECT_GT(files, 10);
}

// Builds a small content tree in a temporary folder for checkTables to read. The tables and the
// scene are written by the tests; "templates" stays empty.
class LanguageTables : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_.path() / "texts");
        std::filesystem::create_directories(folder_.path() / "scenes");
        std::filesystem::create_directories(folder_.path() / "templates");
    }
    // Writes a table with the given keys. The values are all "x", as these tests are about which
    // keys exist. Keys go into the JSON unescaped, so they must not contain quotes or backslashes.
    void table(const std::string& name, const std::vector<std::string>& keys) {
        std::string items;
        for (const std::string& k : keys) items += (items.empty() ? "" : ",") + ("{\"key\": \"" + k + "\", \"value\": \"x\"}");
        std::ofstream(folder_.path() / "texts" / (name + ".json")) << "{\"items\": [" + items + "]}";
    }
    // Writes a scene whose object looks up two keys: the given one and "42", a number that is in
    // none of the tables.
    void scene(const std::string& key) {
        std::ofstream(folder_.path() / "scenes" / "S.json")
            << R"({"objects": [{"name": "A", "components": [{"type": "Text"}, {"type": "LocalizedText", "key": ")" << key
            << R"("}, {"type": "LocalizedText", "key": "42"}]}]})";
    }
    std::vector<std::string> check() { return LanguageFile::checkTables(folder_.path()); }
    TempFolder folder_;
};

TEST_F(LanguageTables, CompleteTablesPass) {
    for (const char* name : LanguageFile::Shipped) table(name, {"UI_PLAY", "TIP_01"});
    scene("UI_PLAY");
    EXPECT_TRUE(check().empty());
}

TEST_F(LanguageTables, AKeyMissingFromAnyTableOrLookedUpButNowhereFails) {
    table(LanguageFile::English, {"UI_PLAY", "TIP_01"});
    table(LanguageFile::Arabic, {"UI_PLAY"});
    table(LanguageFile::Chinese, {"UI_PLAY", "TIP_01"});
    scene("UI_SHOP");
    const std::vector<std::string> problems = check();
    // Table and key must occur in the same message. The key is searched with its quotes, so that
    // it cannot match as part of a longer key.
    auto mentions = [&](const std::string& table, const std::string& key) {
        for (const std::string& p : problems)
            if (p.find(table) != std::string::npos && p.find("\"" + key + "\"") != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("localizedText_Arabic", "TIP_01"));
    for (const char* name : LanguageFile::Shipped) EXPECT_TRUE(mentions(name, "UI_SHOP")) << name;
    EXPECT_FALSE(mentions("localizedText_en", "TIP_01"));
    EXPECT_FALSE(mentions("localizedText_en", "42")) << "a number is shown as it stands";
    // One problem for TIP_01, which Arabic alone lacks, and three for UI_SHOP, which the scene
    // looks up and none of the three tables has.
    EXPECT_EQ(problems.size(), 4u);
}

// A table that cannot be read is one problem by itself; its absent keys are not listed one by one
// on top, or the count would be higher than two.
TEST_F(LanguageTables, AMissingOrBrokenTableFails) {
    table(LanguageFile::English, {"UI_PLAY"});
    std::ofstream(folder_.path() / "texts" / (std::string(LanguageFile::Arabic) + ".json")) << "not json";
    EXPECT_EQ(check().size(), 2u);  // Arabic broken, Chinese missing; each said once
}

}  // namespace
