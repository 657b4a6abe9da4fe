// The parts of the state restore that need no server: which codes name which
// save file, how a code goes into an address, and the check of downloaded
// bytes against the layout of the file they would replace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/redeem_code_manager.hpp"
#include "shell/state_file_check.hpp"

namespace {

namespace fs = std::filesystem;
// The folder has to hold every file named in the cross check further down, because a missing one
// reads as empty text instead of raising an error.
const fs::path Fixture = fs::path(FK_TEST_CONTENT_DIR) / "saves" / "ProgressInAllWorlds";

// Binary mode hands the bytes to the check exactly as they lie on disk. A file that can't be
// opened yields an empty string, which then shows up as a save that fails to pass as itself.
std::string fixture(const std::string& name) {
    std::ifstream in(Fixture / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(StateRestoreCode, OnlyStrictCodesNameASaveFileAndOnlyFromTheTable) {
    struct Case {
        const char* code;
        const char* file;  // nullptr: names none
    };
    const Case cases[] = {
        {"K7q2-C", "Currency.dat"},
        {"K7q2-Currency", "Currency.dat"},
        {"K7q2-C-morning2", "Currency.dat"},
        {"K7q2-GamePlayData", "GamePlayData.dat"},
        {"K7q2-GamePlayStatus", "GamePlayStatus.dat"},
        {"K7q2-Achivements", "Achivements.dat"},
        {"K7q2-Task", "Task.dat"},
        {"K7q2-StoreData", "StoreData.dat"},
        {"K7q2-DovaRureKitchenInteriorStore", "DovaRureKitchenInteriorStore.dat"},
        {"", nullptr},
        {"K7q2", nullptr},
        {"K7q2-", nullptr},
        {"-C", nullptr},
        {"K7q2--C", nullptr},
        {"K7q2-C-", nullptr},
        {"K7q2-Prefs", nullptr},
        {"K7q2-c", nullptr},
        {"K7q2-Currency.dat", nullptr},
        {"K7q2-../Currency", nullptr},
        {"K7q2-C?x=1", nullptr},
        {"K7q2-C%2F", nullptr},
        {"K7q2-Ç", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto file = fk::StateRestoreCode::localFile(c.code);
        // ASSERT rather than EXPECT, because the next check dereferences the optional whenever a
        // file is expected.
        ASSERT_EQ(file.has_value(), c.file != nullptr);
        if (c.file) {
            EXPECT_EQ(*file, c.file);
        }
    }
    // Leaves room for the two characters of "-C": with them the code is exactly MaxLength long and
    // accepted, and one more "a" makes it MaxLength + 1 and refused.
    const std::string longest(fk::StateRestoreCode::MaxLength - 2, 'a');
    EXPECT_TRUE(fk::StateRestoreCode::localFile(longest + "-C"));
    EXPECT_FALSE(fk::StateRestoreCode::localFile(longest + "a-C")) << "one character too long";
    // Gives the middle part as written in the code, without the suffix and before the table turns
    // it into a file name.
    EXPECT_EQ(fk::StateRestoreCode::filePart("K7q2-C-morning2"), "C");
}

// Letters, digits, dashes and dots stay as they are; a space, slash, question mark, equals sign,
// ampersand or hash would change the meaning of the address and becomes a percent sign with two
// uppercase hex digits.
TEST(StateRestoreCode, TheAddressCarriesTheCodeEscaped) {
    EXPECT_EQ(fk::StateRestoreCode::escaped("K7q2-C"), "K7q2-C");
    EXPECT_EQ(fk::StateRestoreCode::escaped("a b/../?x=1&y#"), "a%20b%2F..%2F%3Fx%3D1%26y%23");
    // Escaping goes byte by byte, so one two-byte UTF-8 letter turns into two escapes.
    EXPECT_EQ(fk::StateRestoreCode::escaped("\xC3\x87"), "%C3%87");
}

// Seven files checked under seven names give 49 pairs, of which only the 7 on the diagonal may
// pass. A layout rule loosened for one file shows up here as soon as another file's save slips
// through it.
TEST(StateFileCheck, EveryKindOfSaveFilePassesAsItselfAndFailsAsAnyOther) {
    const char* files[] = {"Currency.dat",  "GamePlayData.dat", "GamePlayStatus.dat",
                           "Achivements.dat", "Task.dat",      "StoreData.dat",
                           "DovaRureKitchenInteriorStore.dat"};
    for (const char* file : files) {
        for (const char* as : files) {
            SCOPED_TRACE(std::string(file) + " checked as " + as);
            std::string why;
            // The first argument picks the layout, the second is the content to judge; swapping
            // the two loops' names would only mirror the table.
            const bool ok = fk::StateFileCheck::check(as, fixture(file), why);
            // The kitchen and decor files share their world element names, not their records.
            EXPECT_EQ(ok, std::string(file) == as) << why;
        }
    }
}

// The reason is matched as a fragment, so a message can be reworded as long as it still names the
// element, attribute or count at fault.
TEST(StateFileCheck, BadBytesAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
        const char* reason;  // a part of the reason given
    };
    // The valid starting point for the wallet cases. It is itself checked to pass at the end of
    // the test; otherwise a case could be refused for a flaw that all of them share.
    const std::string wallet = "<item><Currency TargetExperienceLevel=\"50\" TotalCurrency=\"120\" TotalGems=\"3\" "
                               "CurrentExperienceLevel=\"2\"/></item>";
    // Works on a copy, so the wallet stays intact, and changes only the first match. The searched
    // text must occur: replace throws std::out_of_range when find returns npos.
    auto replaced = [](std::string s, const std::string& from, const std::string& to) {
        return s.replace(s.find(from), from.size(), to);
    };
    // Each case should break one rule only, so that the expected reason is the one reported. The
    // oversized file, for example, is the valid wallet followed by 3u << 20 = 3,145,728 spaces,
    // which are allowed after the root element and leave size as the only objection.
    const Case cases[] = {
        {"not XML", "Currency.dat", "<item><Currency", "well-formed"},
        {"an HTML page", "Currency.dat", "<html><body>Not found</body></html>", "root element"},
        {"another root", "Currency.dat", replaced(replaced(wallet, "<item>", "<save>"), "</item>", "</save>"), "root element"},
        {"an empty root", "Currency.dat", "<item/>", "none of this file's records"},
        {"coins that are not a number", "Currency.dat", replaced(wallet, "\"120\"", "\"lots\""), "TotalCurrency"},
        {"negative gems", "Currency.dat", replaced(wallet, "\"3\"", "\"-3\""), "TotalGems"},
        {"a missing value", "Currency.dat", replaced(wallet, "TotalGems=\"3\"", ""), "no TotalGems"},
        {"two wallets", "Currency.dat", replaced(wallet, "</item>", "<Currency/></item>"), "2 times"},
        {"a foreign record", "Currency.dat", replaced(wallet, "</item>", "<Burger/></item>"), "Burger"},
        {"levels opened past the last", "GamePlayData.dat", "<item><Burger><Data LevelCount=\"99\"/></Burger></item>", "LevelCount"},
        {"four stars", "GamePlayData.dat", "<item><Burger><Data LevelCount=\"3\" Level2=\"4\"/></Burger></item>", "Level2"},
        {"stars of level 41", "GamePlayData.dat", "<item><Burger><Data LevelCount=\"3\" Level41=\"1\"/></Burger></item>", "does not exist"},
        {"a world twice", "GamePlayData.dat", "<item><Burger><Data LevelCount=\"3\"/></Burger><Burger><Data LevelCount=\"3\"/></Burger></item>", "twice"},
        {"an unknown world status", "GamePlayStatus.dat", "<item><StatusData Status=\"MAYBE\"/></item>", "MAYBE"},
        {"twelve world slots", "GamePlayStatus.dat", [] {
             // Every single record here is valid; only their number is wrong.
             std::string s = "<item>";
             for (int i = 0; i < 12; ++i) s += "<StatusData Status=\"LOCK\"/>";
             return s + "</item>";
         }(), "12 world slots"},
        {"an achievement without its count", "Achivements.dat", "<item><Task id=\"1\"><Completed>True</Completed><HasClaimed>False</HasClaimed></Task></item>", "CurrentCount"},
        {"an achievement flag that is no flag", "Achivements.dat", "<item><Task id=\"1\"><Completed>yes</Completed><HasClaimed>False</HasClaimed><CurrentCount>1</CurrentCount></Task></item>", "flag"},
        {"a task world without a name", "Task.dat", "<item><GamePlay><Task id=\"Task1\"/></GamePlay></item>", "name"},
        {"a kitchen item past the store", "StoreData.dat", "<item><BurgerStore><Ingredient ID=\"28\" UpgradeCount=\"1\" IsDirty=\"False\"/></BurgerStore></item>", "ID"},
        {"a decor level past the last", "DovaRureKitchenInteriorStore.dat", "<item><BurgerStore><Items ID=\"1\" UpgradeCount=\"4\" isDirty=\"False\"/></BurgerStore></item>", "UpgradeCount"},
        {"a file too large", "Currency.dat", wallet + std::string(3u << 20, ' '), "larger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(fk::StateFileCheck::check(c.file, c.bytes, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    std::string why;
    // The same bytes pass under one name and fail under the next, so the second refusal comes from
    // the name alone.
    EXPECT_TRUE(fk::StateFileCheck::check("Currency.dat", wallet, why)) << why;
    EXPECT_FALSE(fk::StateFileCheck::check("Prefs.json", wallet, why)) << "only save files";
}

}  // namespace
