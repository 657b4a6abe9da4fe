// Save files that are well-formed but hold none of their owner's records (a
// state restored into the wrong file, another program's XML): each owner
// still starts as its rules say, and a copy of what was there is kept first.
// An empty root, or a per-world file without the current world, is normal.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/log.hpp"
#include "platform/storage/atomic_file.hpp"
#include "progress_test_support.hpp"

using namespace fk;
using namespace progress_tests;
using state_tests::savedIn;
using state_tests::TempFolder;

namespace {

std::vector<std::filesystem::path> keptCopies(const std::filesystem::path& folder, const std::string& file) {
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.path().filename().string().rfind(file + ".corrupt-", 0) == 0) out.push_back(e.path());
    return out;
}

struct ForeignCase {
    const char* file;
    std::string content;
    bool keepsCopy;
};

void PrintTo(const ForeignCase& c, std::ostream* out) { *out << c.file << (c.keepsCopy ? " foreign" : " normal"); }

class ForeignSave : public ::testing::TestWithParam<ForeignCase> {
protected:
    state_tests::ConstantsGuard constants;
    TempFolder folder;
};

TEST_P(ForeignSave, IsCopiedAsideOnlyWhenNoneOfItsOwnersRecordsAreThere) {
    const ForeignCase& c = GetParam();
    writeText(folder.path() / c.file, c.content);
    {
        eng::TestDriver d(savedIn(folder.path()));
        eng::LogCapture log;
        loadScreen(d);
        std::vector<std::filesystem::path> copies = keptCopies(folder.path(), c.file);
        if (!c.keepsCopy) {
            EXPECT_TRUE(copies.empty());
            return;
        }
        ASSERT_EQ(copies.size(), 1u) << "one copy, however often the owner reads the file";
        EXPECT_EQ(eng::readFile(copies[0]), c.content);
        EXPECT_TRUE(log.contains(std::string(c.file) + "' (")) << "a line names the file";
    }
    // The owner filled the file as from a first run; nothing loads the copy.
    eng::TestDriver restarted(savedIn(folder.path()));
    loadScreen(restarted);
    EXPECT_EQ(keptCopies(folder.path(), c.file).size(), 1u);
}

const std::string kRestoredWallet =
    "<item><Time value=\"2024-01-01T10:00:00\"/><Currency TargetExperienceLevel=\"50\" TotalCurrency=\"900\" "
    "TotalGems=\"4\" CurrentExperienceLevel=\"3\"/></item>";

INSTANTIATE_TEST_SUITE_P(
    Owners, ForeignSave,
    ::testing::Values(ForeignCase{"Currency.dat", "<item><StatusData Status=\"BOUGHT\"/></item>", true},
                      ForeignCase{"GamePlayData.dat", kRestoredWallet, true},
                      ForeignCase{"GamePlayData.dat", "<item><Gourmet><Data LevelCount=\"3\"/></Gourmet></item>", false},
                      ForeignCase{"GamePlayStatus.dat", kRestoredWallet, true},
                      ForeignCase{"Achivements.dat", kRestoredWallet, true},
                      ForeignCase{"Achivements.dat", "<item />", false},
                      ForeignCase{"Task.dat", "<item><Other><Task id=\"1\"/></Other></item>", true},
                      ForeignCase{"Task.dat", "<item/>", false}));

TEST(ForeignSaveStatus, AWalletInTheStatusFileLeavesTheListAtItsFirstRunState) {
    state_tests::ConstantsGuard constants;
    TempFolder folder;
    writeText(folder.path() / "GamePlayStatus.dat", kRestoredWallet);
    eng::TestDriver d(savedIn(folder.path()));
    loadScreen(d);
    EXPECT_EQ(worlds().status[0], "BOUGHT");
    EXPECT_EQ(worlds().status[1], "LOCK");
}

}  // namespace
