// The full reset on its own, with no scene object to lean on: a save folder
// with progress in all four worlds comes out as a first run, memory included;
// a step that cannot write does not stop the others.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/types.hpp"
#include "platform/storage/xml_document.hpp"
#include "shell/full_reset.hpp"
#include "shell_fixture.hpp"
#include "state/my_constants.hpp"
#include "state/save_document.hpp"

using namespace shell_tests;
namespace fs = std::filesystem;

namespace {

// Runs the full reset against a copy of a well-advanced save folder and compares what is left with
// a first run. SetUp fills all three places where progress lives: the save files, the prefs and
// the static tables in MyConstants. The tests call FullReset::run() and then read the files back
// from disk through read(), so they see what was written and not what the game holds in memory.
// One test expects every step to succeed; the other blocks one file and checks that the remaining
// steps still ran.
const fs::path Fixture = fs::path(FK_TEST_CONTENT_DIR) / "saves" / "ProgressInAllWorlds";
// Files that stay in place after the reset but keep only a bare root element.
const char* const Emptied[] = {"StoreData.dat", "DovaRureKitchenInteriorStore.dat", "Achivements.dat"};
// Element names in GamePlayData.dat, one record for each world.
const char* const Worlds[] = {"Burger", "SportsGamePlay", "Bakery", "Gourmet"};

class FullResetTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // The files are copied before the launch so that the run starts with this progress in its
        // folder.
        for (const auto& f : fs::directory_iterator(Fixture)) fs::copy_file(f.path(), folder_.path() / f.path().filename());
        launch([](eng::Prefs& p) {
            for (const char* key : {"SelectionTutorialDone", "StoreTutorial", "showConsent", "City1Count2", "SportsRecord"})
                p.setInt(key, 1);
            p.setString("Language", "localizedText_Chinese");
            p.setFloat("Music", 0.3f);
        });
        // Filled after the launch, so nothing the launch does can overwrite the values. The loops
        // change only entries already in the tables, and each value differs from the 0 or false
        // expected after the reset.
        for (auto& [id, level] : fk::MyConstants::IngredientCount) level = 2;
        for (auto& [id, dirty] : fk::MyConstants::DirtyIngredients) dirty = true;
        for (auto& [id, level] : fk::MyConstants::InteriorIngredientCount) level = 3;
        fk::MyConstants::TipAmount = 4;
        fk::MyConstants::customerPatience = 5;
        fk::MyConstants::ExtraClient = 1;
        fk::MyConstants::TipTime = 0.6f;
    }
    eng::XmlDocument read(const std::string& name) {
        auto loaded = fk::SaveDocument::load(folder_.path() / name, name);
        EXPECT_EQ(loaded.status, eng::XmlDocument::LoadStatus::Loaded) << name;
        // Handing over the document keeps its nodes usable for as long as the caller holds the
        // result. A failed load is recorded as a test failure, but the document is still returned.
        return std::move(loaded.document);
    }
    // Reads the raw file and not the prefs object, so a key dropped from memory but left on disk
    // would be noticed.
    std::string prefsFile() {
        std::ifstream in(prefs().file());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void expectFirstRunWorlds() {
        eng::XmlDocument status = read("GamePlayStatus.dat");
        int slot = 0;
        // Slot 0 must be BOUGHT and the rest LOCK. The counter has already moved on when the
        // message is built, hence slot - 1.
        for (pugi::xml_node s : status.root().children("StatusData"))
            EXPECT_STREQ(s.attribute("Status").value(), slot++ == 0 ? "BOUGHT" : "LOCK") << "slot " << slot - 1;
        // Also catches a file with no slots at all, for which the loop above would check nothing.
        EXPECT_EQ(slot, 11);
        EXPECT_STREQ(status.root().child("DailyCount").attribute("Count").value(), "0");

        eng::XmlDocument records = read("GamePlayData.dat");
        for (const char* world : Worlds) {
            pugi::xml_node data = records.root().child(world).child("Data");
            // On failure this leaves only the helper: the wallet checks below are skipped, but the
            // calling test goes on.
            ASSERT_TRUE(data) << world;
            EXPECT_STREQ(data.attribute("LevelCount").value(), "1") << world;
            EXPECT_STREQ(data.attribute("CupcakeCount").value(), "8") << world;
            // Compared as numbers, so "0" and "0.0" both pass; the level entries below are
            // compared as text and must each be present as exactly "0".
            for (const char* zero : {"TotalCustomersServed", "Total3Stars", "PrevDayEarning", "TipAmount", "ExtraClient",
                                     "WaitingTime", "TotalInteriorUpgradeCount", "NoOfDirtyItem"})
                EXPECT_EQ(data.attribute(zero).as_double(), 0) << world << " " << zero;
            for (int level = 1; level <= 40; ++level)
                EXPECT_STREQ(data.attribute(("Level" + std::to_string(level)).c_str()).value(), "0") << world << " " << level;
        }

        eng::XmlDocument walletFile = read("Currency.dat");  // the nodes live as long as their document
        pugi::xml_node wallet = walletFile.root().child("Currency");
        EXPECT_STREQ(wallet.attribute("TotalCurrency").value(), "0");
        EXPECT_STREQ(wallet.attribute("TotalGems").value(), "0");
        EXPECT_STREQ(wallet.attribute("CurrentExperienceLevel").value(), "0");
        EXPECT_STREQ(wallet.attribute("TargetExperienceLevel").value(), "50");
    }
    void expectTablesCleared() {
        for (const auto& [id, level] : fk::MyConstants::IngredientCount) EXPECT_EQ(level, 0) << id;
        for (const auto& [id, dirty] : fk::MyConstants::DirtyIngredients) EXPECT_FALSE(dirty) << id;
        for (const auto& [id, level] : fk::MyConstants::InteriorIngredientCount) EXPECT_EQ(level, 0) << id;
        EXPECT_EQ(fk::MyConstants::TipAmount, 0);
        EXPECT_EQ(fk::MyConstants::customerPatience, 0);
        EXPECT_EQ(fk::MyConstants::ExtraClient, 0);
        EXPECT_EQ(fk::MyConstants::TipTime, 0);
    }
};

TEST_F(FullResetTest, WithoutAnySceneLeavesAFirstRunBehind) {
    // The return value covers all the steps, so true means none of them reported a failure.
    EXPECT_TRUE(fk::FullReset::run());

    for (const char* name : Emptied) {
        eng::XmlDocument file = read(name);
        pugi::xml_node root = file.root();
        EXPECT_STREQ(root.name(), "item") << name;
        EXPECT_TRUE(root.first_child().empty()) << name << " keeps only its root element";
        EXPECT_TRUE(root.first_attribute().empty()) << name;
    }
    expectFirstRunWorlds();
    expectTablesCleared();
    // No task definitions in this run: the next start writes the file afresh.
    EXPECT_FALSE(fs::exists(folder_.path() / "Task.dat"));

    // Not even the keys the record and wallet resets store survive.
    for (const char* key : {"SelectionTutorialDone", "showConsent", "Language", "Music", "City1Count2", "City1Count3",
                            "TotalXp", "SportsRecord"})
        EXPECT_FALSE(prefs().has(key)) << key;
    // Checks the whole file, so a leftover key that the list above doesn't name fails the test as
    // well.
    EXPECT_EQ(eng::Json::parse(prefsFile()), eng::Json::object());
}

TEST_F(FullResetTest, AFileThatCannotBeWrittenStopsNoOtherStep) {
    // A folder full of files stands where the task file should go; the interior
    // file was never written.
    fs::remove(folder_.path() / "Task.dat");
    // A directory that isn't empty can be neither opened for writing as a file nor deleted by a
    // plain remove, so the task step has to fail.
    fs::create_directories(folder_.path() / "Task.dat" / "inside");
    fs::remove(folder_.path() / "DovaRureKitchenInteriorStore.dat");

    EXPECT_FALSE(fk::FullReset::run()) << "the failure is reported";

    EXPECT_FALSE(fs::exists(folder_.path() / "DovaRureKitchenInteriorStore.dat")) << "a missing file stays missing";
    // The temporary document lives until the end of the whole expression, so its nodes can be used
    // here without a named variable.
    EXPECT_TRUE(read("Achivements.dat").root().first_child().empty()) << "the steps after the failed one ran";
    EXPECT_TRUE(read("StoreData.dat").root().first_child().empty());
    // The same checks as after a full success: one failed step may not leave old progress in the
    // worlds, the wallet or memory.
    expectFirstRunWorlds();
    expectTablesCleared();
    EXPECT_FALSE(prefs().has("SelectionTutorialDone"));
}

}  // namespace
