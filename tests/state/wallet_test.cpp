// The wallet on a real "Currency.dat" and the real preferences file: first
// run, the level-up rule and its second chance on reload, what is and is not
// saved, restarts, and files that cannot be read.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <regex>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/atomic_file.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/storage/xml_document.hpp"
#include "state/currency_controller.hpp"
#include "state_test_support.hpp"

using namespace fk;
using state_tests::savedIn;
using state_tests::TempFolder;

namespace {

// A scene with one wallet that has started.
CurrencyController* startWallet(eng::TestDriver& d) {
    // The wallet loads its file when it starts, and that happens in the step, so a test must put
    // its files in place before calling this. The object belongs to the driver's scene: the
    // pointer is of no use once the driver is gone.
    auto* wallet = eng::createObject("Wallet")->add<CurrencyController>();
    d.step();
    return wallet;
}

// The five saved numbers as one comparable value, so that a check covers the whole wallet. The
// braces in the tests follow this order: level, target, XP, coins, gems.
struct WalletValues {
    int level, target, xp, coins, gems;
    bool operator==(const WalletValues&) const = default;
};

WalletValues valuesOf(const CurrencyController& w) {
    return {w.CurrentExperienceLevel, w.TargetExperienceLevel, w.Totalxp(), w.TotalCurrency(), w.TotalGems()};
}

// Found by the test library when a comparison fails, which then prints named numbers instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const WalletValues& v) {
    return out << "{level " << v.level << ", target " << v.target << ", xp " << v.xp << ", coins " << v.coins
               << ", gems " << v.gems << "}";
}

TEST(Wallet, FirstRunWritesTheFileFromTheDefaultsAndReadsItBack) {
    TempFolder folder;
    eng::TestDriver d(savedIn(folder.path()));
    CurrencyController* wallet = startWallet(d);
    EXPECT_EQ(CurrencyController::_currencyController.get(), wallet);
    // A new wallet is at level 0 with a target of 50 and nothing in it.
    EXPECT_EQ(valuesOf(*wallet), (WalletValues{0, 50, 0, 0, 0}));
    auto text = d.readSaveFile("Currency.dat");
    ASSERT_TRUE(text);
    // The time is the fixed one of the test's device clock. The total XP is not among the
    // attributes: it is kept in the preferences under "TotalXp", so a wallet is spread over two
    // files.
    std::regex shape(
        "<item>\\s*<Time value=\"2024-03-09T14:30:00\" />\\s*"
        "<Currency TargetExperienceLevel=\"50\" TotalCurrency=\"0\" TotalGems=\"0\" CurrentExperienceLevel=\"0\" />"
        "\\s*</item>");
    EXPECT_TRUE(std::regex_search(*text, shape)) << *text;
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(d.engine().prefs().getInt("TotalXp", -1), 0);
}

// One row of the level-up table: a saved wallet, the XP added to it and the wallet expected
// afterwards, both in memory and after a restart.
struct LevelUpCase {
    const char* name;
    WalletValues before;  // as saved before the operation
    int xp;               // Updatexp(xp)
    WalletValues after;
};

void PrintTo(const LevelUpCase& c, std::ostream* out) { *out << c.name; }

class WalletLevelUp : public ::testing::TestWithParam<LevelUpCase> {};

// Puts a wallet into the wanted state, saves it, adds XP once and compares memory, preferences and
// a restarted wallet with the same expected values. The inner block matters: the first driver must
// be gone before the second opens the same folder.
TEST_P(WalletLevelUp, PaysByTheRuleAndRisesAtMostTwicePerSave) {
    const LevelUpCase& c = GetParam();
    TempFolder folder;
    {
        eng::TestDriver d(savedIn(folder.path()));
        CurrencyController* wallet = startWallet(d);
        wallet->CurrentExperienceLevel = c.before.level;
        wallet->TargetExperienceLevel = c.before.target;
        wallet->totalxp = c.before.xp;
        wallet->TotalCurrency(c.before.coins);
        wallet->TotalGems(c.before.gems);
        // The assignments above change memory alone. Saving makes the file agree with them before
        // Updatexp writes and reloads it.
        wallet->SaveDetails();

        wallet->Updatexp(c.xp);
        EXPECT_EQ(valuesOf(*wallet), c.after);
        EXPECT_EQ(d.engine().prefs().getInt("TotalXp", -1), c.after.xp);
    }
    // What the file and the key hold is what the next run's wallet reads.
    eng::TestDriver restarted(savedIn(folder.path()));
    // Loading applies the level-up rule as well, so equality holds because the XP left in each row
    // is below the new target.
    EXPECT_EQ(valuesOf(*startWallet(restarted)), c.after);
}

// In these rows, leaving level L takes the target off the XP, pays 50 * L coins and raises the
// target by 25 * L. Level 19 to 20 thus pays 950 coins and moves the target from 4325 to 4800;
// leaving level 0 pays no coins and keeps the target at 50. The gems are 3 on the low levels, 4
// when leaving level 5 and 6 when leaving 19 or 20. The last row stops at 10 + 64 = 74, one short
// of its target.
INSTANTIATE_TEST_SUITE_P(
    Rule, WalletLevelUp,
    ::testing::Values(LevelUpCase{"FreshWalletReachesLevel1", {0, 50, 0, 0, 0}, 50, {1, 50, 0, 0, 3}},
                      // The write raises one level (50 coins, 3 gems, 80 left, target 75) and
                      // the reload applies the rule again on what is left.
                      LevelUpCase{"OneSaveTwoLevels", {1, 50, 0, 0, 0}, 130, {3, 125, 5, 150, 6}},
                      LevelUpCase{"Level19To20", {19, 4325, 0, 0, 0}, 4325, {20, 4800, 0, 950, 6}},
                      LevelUpCase{"Level20To21", {20, 4800, 0, 0, 0}, 4800, {21, 5300, 0, 1000, 6}},
                      LevelUpCase{"GemsFromLevel5", {5, 300, 0, 10, 1}, 310, {6, 425, 10, 260, 5}},
                      LevelUpCase{"BelowTheTargetNothingHappens", {2, 75, 10, 0, 0}, 64, {2, 75, 74, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Wallet, TargetsFromAFreshWalletRun50_50_75_125_200_300) {
    TempFolder folder;
    eng::TestDriver d(savedIn(folder.path()));
    CurrencyController* wallet = startWallet(d);
    std::vector<int> targets;
    for (int level = 0; level <= 5; ++level) {
        ASSERT_EQ(wallet->CurrentExperienceLevel, level);
        targets.push_back(wallet->TargetExperienceLevel);
        // Paying exactly the target leaves 0 XP, so the reload finds nothing to raise and each
        // round climbs a single level. The target is noted before the payment, as the payment
        // changes it.
        wallet->Updatexp(wallet->TargetExperienceLevel);
    }
    EXPECT_EQ(targets, (std::vector<int>{50, 50, 75, 125, 200, 300}));
}

TEST(Wallet, EveryLaterLoadMayRaiseTheLevelOnceMore) {
    TempFolder folder;
    {
        eng::TestDriver d(savedIn(folder.path()));
        CurrencyController* wallet = startWallet(d);
        // The write and the reload have each used the rule once, so 100 XP remain although the
        // target is now 75.
        wallet->Updatexp(200);  // 200 -> level 1 with 150 -> level 2 with 100
        EXPECT_EQ(valuesOf(*wallet), (WalletValues{2, 75, 100, 50, 6}));
    }
    eng::TestDriver restarted(savedIn(folder.path()));
    CurrencyController* wallet = startWallet(restarted);
    // Loading takes 75 of the 100 XP, leaving 25; leaving level 2 pays 100 coins on top of 50 and
    // 3 more gems, and the target becomes 125.
    EXPECT_EQ(valuesOf(*wallet), (WalletValues{3, 125, 25, 150, 9}));
}

TEST(Wallet, CoinsGemsAndXpOperationsSaveAndSurviveARestart) {
    TempFolder folder;
    {
        eng::TestDriver d(savedIn(folder.path()));
        CurrencyController* wallet = startWallet(d);
        wallet->UpdateCurrency(120);
        wallet->UpdateGems(4);
        // Coins come first, XP second: 120 + 30 = 150 coins and 20 XP, which is below the target
        // of 50, so the level stays.
        wallet->UpdateCoinxP(30, 20);
        EXPECT_EQ(valuesOf(*wallet), (WalletValues{0, 50, 20, 150, 4}));
    }
    eng::TestDriver restarted(savedIn(folder.path()));
    EXPECT_EQ(valuesOf(*startWallet(restarted)), (WalletValues{0, 50, 20, 150, 4}));
}

TEST(Wallet, DirectChangesAndSpentGemsStayInMemoryUntilASave) {
    TempFolder folder;
    eng::TestDriver d(savedIn(folder.path()));
    CurrencyController* wallet = startWallet(d);
    wallet->UpdateGems(10);
    auto before = d.readSaveFile("Currency.dat");
    d.deviceClock()->advanceSeconds(5);  // any write now would carry a new time
    // 10 - 3 = 7 gems in memory. Unlike UpdateGems, SpendGems does not save, so the caller has to
    // call SaveDetails for the spending to last.
    wallet->SpendGems(3);
    wallet->TotalCurrency(999);
    EXPECT_EQ(wallet->TotalGems(), 7);
    // Compares the whole text including the time, so even a write of unchanged numbers would be
    // noticed.
    EXPECT_EQ(d.readSaveFile("Currency.dat"), before);
    wallet->SaveDetails();
    EXPECT_NE(d.readSaveFile("Currency.dat"), before);
}

TEST(Wallet, ResetGivesAFirstRunWallet) {
    TempFolder folder;
    {
        eng::TestDriver d(savedIn(folder.path()));
        CurrencyController* wallet = startWallet(d);
        // 180 XP pay for two levels, 50 each, and leave 80, so there is a raised level, coins,
        // gems and XP for Reset to clear.
        wallet->UpdateCoinxP(500, 180);
        ASSERT_GT(wallet->CurrentExperienceLevel, 0);
        wallet->Reset();
        EXPECT_EQ(valuesOf(*wallet), (WalletValues{0, 50, 0, 0, 0}));
        EXPECT_EQ(d.engine().prefs().getInt("TotalXp", -1), 0);
    }
    // The restart shows that Reset also cleared what is stored, in the file as well as in the
    // preferences.
    eng::TestDriver restarted(savedIn(folder.path()));
    EXPECT_EQ(valuesOf(*startWallet(restarted)), (WalletValues{0, 50, 0, 0, 0}));
}

TEST(Wallet, ACorruptFileIsSetAsideAndTheWalletStartsFromMemory) {
    TempFolder folder;
    // The element is cut off in the middle, so the whole file fails to parse. The 7 coins in it
    // must not appear in the wallet.
    ASSERT_TRUE(eng::writeFileAtomically(folder.path() / "Currency.dat", "<item><Currency TotalCurrency=\"7\""));
    eng::TestDriver d(savedIn(folder.path()));
    // Created before the wallet starts, since the message is logged while the file is being
    // loaded.
    eng::LogCapture log;
    CurrencyController* wallet = startWallet(d);
    EXPECT_TRUE(log.contains("Currency.dat"));
    EXPECT_EQ(valuesOf(*wallet), (WalletValues{0, 50, 0, 0, 0}));
    auto reread = eng::XmlDocument::load(folder.path() / "Currency.dat");
    EXPECT_EQ(reread.status, eng::XmlDocument::LoadStatus::Loaded) << "written fresh";
    bool kept = false;
    // rfind with position 0 tests for a prefix. What follows "corrupt-" in the name is left open.
    for (const auto& e : std::filesystem::directory_iterator(folder.path()))
        kept = kept || e.path().filename().string().rfind("Currency.dat.corrupt-", 0) == 0;
    EXPECT_TRUE(kept);
}

// Here the XML is sound and single values are not: "12.5" is no whole number,
// CurrentExperienceLevel is absent and the time cannot be parsed. Each is logged by name or text,
// the two numbers stay 0, and the target of 75 and the 9 gems are still read.
TEST(Wallet, AnUnreadableValueKeepsItsDefaultAndTheRestIsRead) {
    TempFolder folder;
    ASSERT_TRUE(eng::writeFileAtomically(folder.path() / "Currency.dat",
                                         "<item><Time value=\"yesterday\"/>"
                                         "<Currency TargetExperienceLevel=\"75\" TotalCurrency=\"12.5\" "
                                         "TotalGems=\"9\"/></item>"));
    eng::TestDriver d(savedIn(folder.path()));
    eng::LogCapture log;
    CurrencyController* wallet = startWallet(d);
    EXPECT_EQ(valuesOf(*wallet), (WalletValues{0, 75, 0, 0, 9}));
    EXPECT_TRUE(log.contains("TotalCurrency"));
    EXPECT_TRUE(log.contains("CurrentExperienceLevel"));
    EXPECT_TRUE(log.contains("yesterday"));
}

TEST(Wallet, APaymentWithNoWalletInTheSceneGoesThroughTheFile) {
    TempFolder folder;
    {
        eng::TestDriver d(savedIn(folder.path()));
        startWallet(d)->UpdateCurrency(40);
    }
    eng::TestDriver d(savedIn(folder.path()));
    // The earlier wallet went away with its driver and this scene has not made one, which is the
    // condition for pay to take the way through the file.
    ASSERT_FALSE(CurrencyController::_currencyController);
    eng::LogCapture log;
    CurrencyController::pay([](CurrencyController& w) { w.Updatexp(60); });
    EXPECT_TRUE(log.contains("no wallet"));
    // The wallet started now reads what pay stored: 60 - 50 = 10 XP at level 1, 3 gems for the
    // rise, and the 40 coins of the first run, as leaving level 0 pays none.
    EXPECT_EQ(valuesOf(*startWallet(d)), (WalletValues{1, 50, 10, 40, 3}));
}

// The save folder's files at one moment (temporary files left out).
using Snapshot = std::map<std::string, std::string>;

// Maps file names to contents. Temporary files are skipped because they are half-finished writes,
// and a file that cannot be read is left out.
Snapshot snapshotOf(const std::filesystem::path& folder) {
    Snapshot files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        std::string name = e.path().filename().string();
        if (name.find(".tmp-") != std::string::npos) continue;
        if (auto bytes = eng::readFile(e.path())) files[name] = *bytes;
    }
    return files;
}

// Writes a snapshot into another folder. It returns void because ASSERT_TRUE needs that; a failure
// ends this helper, not the calling test.
void restore(const Snapshot& files, const std::filesystem::path& folder) {
    for (const auto& [name, bytes] : files) ASSERT_TRUE(eng::writeFileAtomically(folder / name, bytes));
}

TEST(Wallet, ACrashAtAnyWriteOfALevelUpLeavesAWalletTheGameHad) {
    // Level 1 with 0 XP, then 130 XP: the Part's double level-up. Stored on
    // the way: {1, 50, 0} before, {2, 75, 80} after the first rise, {3, 125, 5}
    // after the reload's rise; a load of the middle one rises again.
    const WalletValues before{1, 50, 0, 0, 0}, after{3, 125, 5, 150, 6};
    TempFolder folder;
    std::vector<Snapshot> moments;
    {
        eng::TestDriver d(savedIn(folder.path()));
        CurrencyController* wallet = startWallet(d);
        wallet->CurrentExperienceLevel = 1;
        wallet->SaveDetails();
        d.step();
        // Takes a picture of the folder whenever an atomic write is reported, so each one shows
        // what a crash at that point would leave on disk.
        eng::observeAtomicWrites([&](const std::filesystem::path&) { moments.push_back(snapshotOf(folder.path())); });
        wallet->Updatexp(130);
        // The observer refers to locals of this test and must be removed here. Otherwise the
        // restores further down would add to `moments` while the loop is running over it.
        eng::observeAtomicWrites({});
        // The last moment is the finished state, taken after the update has returned.
        moments.push_back(snapshotOf(folder.path()));
        ASSERT_EQ(valuesOf(*wallet), after);
    }
    // Makes sure that the writes really were observed; with hardly any moments the loop would
    // prove nothing.
    ASSERT_GE(moments.size(), 4u);
    for (size_t i = 0; i < moments.size(); ++i) {
        TempFolder crashed;
        restore(moments[i], crashed.path());
        eng::TestDriver d(savedIn(crashed.path()));
        WalletValues loaded = valuesOf(*startWallet(d));
        // The middle state, level 2 with 80 XP, is not accepted as such and need not be: loading
        // it takes 75 XP, pays 100 coins and 3 gems and arrives at `after`. A mix of old and new
        // values, such as a raised level with the old XP, would match neither.
        EXPECT_TRUE(loaded == before || loaded == after) << "after write " << i << ": " << loaded;
    }
}

// A journal carries TotalXp beside the wallet's own attributes, so it describes the two files of a
// wallet together. Which of journal and wallet file is newer decides what is loaded, and the
// journal is gone afterwards in both cases.
TEST(Wallet, AJournalLeftByACrashIsFinishedButARestoredFileWins) {
    const std::string journal =
        "<item><Currency TargetExperienceLevel=\"75\" TotalCurrency=\"50\" TotalGems=\"3\" "
        "CurrentExperienceLevel=\"2\" TotalXp=\"24\"/></item>";
    const std::string older =
        "<item><Currency TargetExperienceLevel=\"50\" TotalCurrency=\"0\" TotalGems=\"0\" "
        "CurrentExperienceLevel=\"1\"/></item>";
    const std::string restored =
        "<item><Currency TargetExperienceLevel=\"200\" TotalCurrency=\"900\" TotalGems=\"40\" "
        "CurrentExperienceLevel=\"5\"/></item>";
    {
        // The wallet file was not replaced yet: the journal's wallet is loaded.
        TempFolder folder;
        ASSERT_TRUE(eng::writeFileAtomically(folder.path() / "Currency.dat", older));
        // Written after the older wallet file, as it would be when a save stops between the
        // journal and the wallet file.
        ASSERT_TRUE(eng::writeFileAtomically(folder.path() / "Currency.dat.journal", journal));
        eng::TestDriver d(savedIn(folder.path()));
        EXPECT_EQ(valuesOf(*startWallet(d)), (WalletValues{2, 75, 24, 50, 3}));
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "Currency.dat.journal"));
        // The journal's 24 XP are carried over into the preferences, where the next load will look
        // for them. They are below the target of 75, so no level is added.
        EXPECT_EQ(d.engine().prefs().getInt("TotalXp", -1), 24);
    }
    {
        // A state restored over the wallet file after the journal was written.
        TempFolder folder;
        ASSERT_TRUE(eng::writeFileAtomically(folder.path() / "Currency.dat.journal", journal));
        ASSERT_TRUE(eng::writeFileAtomically(folder.path() / "Currency.dat", restored));
        auto stamp = std::filesystem::last_write_time(folder.path() / "Currency.dat.journal");
        // Two writes in quick succession can get the same time stamp, so the wallet file is set
        // five seconds later to make it clearly the newer one.
        std::filesystem::last_write_time(folder.path() / "Currency.dat", stamp + std::chrono::seconds(5));
        eng::TestDriver d(savedIn(folder.path()));
        // The restored file wins as a whole: the XP is 0 because the preferences hold none, and
        // not the journal's 24.
        EXPECT_EQ(valuesOf(*startWallet(d)), (WalletValues{5, 200, 0, 900, 40}));
        EXPECT_FALSE(std::filesystem::exists(folder.path() / "Currency.dat.journal"));
    }
}

TEST(Wallet, TheFullResetLeavesNoJournal) {
    TempFolder folder;
    // A leftover journal from before the start, with no values in it. A journal that outlived the
    // reset could bring back an old wallet on the next load.
    ASSERT_TRUE(eng::writeFileAtomically(folder.path() / "Currency.dat.journal", "<item><Currency/></item>"));
    eng::TestDriver d(savedIn(folder.path()));
    CurrencyController* wallet = startWallet(d);
    wallet->UpdateCurrency(10);
    wallet->Reset();
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "Currency.dat.journal"));
    EXPECT_EQ(valuesOf(*wallet), (WalletValues{0, 50, 0, 0, 0}));
}

// One saved wallet with extreme or negative numbers, and the values it must have once loaded.
struct RangeCase {
    const char* name;
    const char* attributes;  // of the saved `Currency`
    int xp;                  // saved "TotalXp"
    WalletValues loaded;
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.name; }

class WalletRange : public ::testing::TestWithParam<RangeCase> {};

// Loads the saved wallet, then pushes coins and gems by nearly the whole int range. The later
// checks test signs instead of exact sums, since a wrapped addition would show as a wrong sign.
TEST_P(WalletRange, ValuesNearTheLimitsAreKeptInRangeAndLevelUpsDoNotOverflow) {
    const RangeCase& c = GetParam();
    TempFolder folder;
    ASSERT_TRUE(eng::writeFileAtomically(folder.path() / "Currency.dat",
                                         std::string("<item><Currency ") + c.attributes + "/></item>"));
    {
        // The same preferences file the driver will use. The block ends this object before the
        // driver opens the file.
        eng::Prefs prefs(folder.path() / "prefs.json");
        prefs.setInt("TotalXp", c.xp);
    }
    {
        eng::TestDriver d(savedIn(folder.path()));
        eng::LogCapture log;
        CurrencyController* wallet = startWallet(d);
        EXPECT_EQ(valuesOf(*wallet), c.loaded);
        // A level-up and payments on top stay in range, and so does the next load.
        wallet->Updatexp(wallet->TargetExperienceLevel);
        wallet->UpdateCurrency(2147483647);
        // A negative amount as large as the type allows, followed by spending the same again:
        // together they go far below the lowest int, so the gems have to stop at a limit and stay
        // at or below 0.
        wallet->UpdateGems(-2147483647);
        wallet->SpendGems(2147483647);
        EXPECT_GE(wallet->TotalCurrency(), 0);
        EXPECT_LE(wallet->TotalGems(), 0);
        EXPECT_GE(wallet->CurrentExperienceLevel, 0);
    }
    eng::TestDriver restarted(savedIn(folder.path()));
    CurrencyController* again = startWallet(restarted);
    // Even the wallet that began with -20 coins must come back positive after so large a payment,
    // which shows that the saved value did not wrap either.
    EXPECT_GT(again->TotalCurrency(), 0);
}

// 1 << 30 is 1073741824, the cap on loaded values. In the first row XP and target are both cut to
// it, so the level-up on loading uses up the XP exactly and leaves 0, while the others stay at the
// cap. In the second row the level of -4 becomes 0, but coins and gems may be negative and are
// kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, WalletRange,
    ::testing::Values(
        RangeCase{"near_the_top",
                  "TargetExperienceLevel=\"2147483647\" TotalCurrency=\"2147483600\" TotalGems=\"2147483647\" "
                  "CurrentExperienceLevel=\"2147483647\"",
                  2147483647, WalletValues{1 << 30, 1 << 30, 0, 1 << 30, 1 << 30}},
        RangeCase{"negative_coins_and_gems_read_as_they_are",
                  "TargetExperienceLevel=\"50\" TotalCurrency=\"-20\" TotalGems=\"-3\" "
                  "CurrentExperienceLevel=\"-4\"",
                  10, WalletValues{0, 50, 10, -20, -3}}),
    [](const auto& info) { return std::string(info.param.name); });

// _currencyController does not keep the wallet alive and does not dangle: after the object is
// destroyed and a step has run it tests as false. Code that reaches for the wallet, like pay with
// its way through the file, depends on that.
TEST(Wallet, ThePublishedWalletReadsEmptyOnceItsObjectIsGone) {
    eng::TestDriver d(testing_support::gameContent());
    CurrencyController* wallet = startWallet(d);
    ASSERT_TRUE(CurrencyController::_currencyController);
    eng::destroy(&wallet->object());
    d.step();
    EXPECT_FALSE(CurrencyController::_currencyController);
}

}  // namespace
