// The storage layer on real files: atomic writes, setting corrupt files aside,
// the save folder rule, the preferences store and XML save documents.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "platform/core/log.hpp"
#include "platform/storage/atomic_file.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/storage/save_care.hpp"
#include "platform/storage/save_folder.hpp"
#include "platform/storage/xml_document.hpp"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    // The process id keeps test programs running side by side apart, and the counter, shared by
    // all instances in one process, separates several folders made under the same test name.
    // Outside a running test there is no test info, so "x" stands in for the name.
    TempFolder() {
        static int counter = 0;
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "fk-storage-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                           (test ? test->name() : "x");
        // Parameterised test names carry '/', which must not make nested folders.
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = fs::temp_directory_path() / name;
        // A crashed run can leave a folder behind, and process ids come round again. Clearing it
        // first matters because many tests compare names() with an exact set.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code form reports a failure through ec instead of throwing. An exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

    // Lists the direct entries only, files and folders alike, as bare names. The result is a
    // snapshot taken before it returns, so a caller may delete files while looping over it, and a
    // set compares without regard to directory order.
    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(path_)) out.insert(e.path().filename().string());
        return out;
    }

private:
    fs::path path_;
};

// Test files go through the same atomic writer that is under test, so replacing a file here can
// leave a temporary beside it until eng::syncSavedFiles(). ASSERT_TRUE returns from this helper
// only: the calling test carries on after a failure.
void writeRaw(const fs::path& file, const std::string& bytes) {
    std::string error;
    ASSERT_TRUE(eng::writeFileAtomically(file, bytes, &error)) << error;
}

// Files in `folder` whose names start with "<name>.corrupt-".
std::vector<fs::path> setAsideFiles(const TempFolder& folder, const std::string& name) {
    std::vector<fs::path> out;
    // Searching backwards from position 0 can match only at position 0, so this is a starts-with
    // check. "prefs.json.corrupt-1" counts for "prefs.json", while "old-prefs.json.corrupt-1" does
    // not.
    for (const auto& n : folder.names())
        if (n.rfind(name + ".corrupt-", 0) == 0) out.push_back(folder / n);
    return out;
}

// '#' stands for one digit, anything else for itself.
bool matchesPattern(const std::string& text, const std::string& pattern) {
    // Equal lengths are required first, which also keeps pattern[i] in range below.
    if (text.size() != pattern.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        bool ok = pattern[i] == '#' ? (text[i] >= '0' && text[i] <= '9') : text[i] == pattern[i];
        if (!ok) return false;
    }
    return true;
}

// Gives local time in the form the set-aside names carry, such as 20240101-000000. The decoy files
// in the set-aside test collide with real names only while this format and the one in the storage
// layer agree. The 15 characters and the terminator fit well within the buffer.
std::string stampAt(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Sets or unsets an environment variable and puts the old value back.
class EnvGuard {
public:
    EnvGuard(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string before the variable changes, because the pointer
        // from getenv may no longer hold the old text after setenv or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        // No value and an empty value are different cases: nullopt removes the variable, while ""
        // leaves it set but empty. The save folder rule is tested with both.
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard() {
        // A variable that did not exist before is removed again rather than set to "", so later
        // tests see the same environment as before.
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    // A copy would restore the old value a second time, perhaps after another guard had changed
    // the variable.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace

// ---- atomic writes --------------------------------------------------------

TEST(AtomicFile, WriteReplacesTheFileAndLeavesNoTemporaryBehind) {
    TempFolder dir;
    const fs::path file = dir / "save.dat";
    writeRaw(file, "first");
    // 100000 bytes replace 5, so the second write has to grow the file. With the zero byte at
    // index 5, code that treated the data as a C string would keep just the first five characters.
    std::string big(100000, 'x');
    big[5] = '\0';  // bytes, not C strings
    writeRaw(file, big);
    // readFile gives an optional, and an empty optional never equals a string, so this also fails
    // when the file cannot be read.
    EXPECT_EQ(eng::readFile(file), big);
    // The old bytes wait under a temporary name until the new ones are on the disk.
    eng::syncSavedFiles();
    EXPECT_EQ(dir.names(), std::set<std::string>{"save.dat"});
}

// Saving the same file again and again writes into the old bytes' file rather
// than make a new one each time: whatever the lengths, the file reads back as
// written, one spare at most waits beside it, and none after the sync point.
TEST(AtomicFile, RewritesReuseTheOldBytesFileAndLeaveNothingAfterTheSync) {
    TempFolder dir;
    const fs::path file = dir / "save.dat";
    // Counts by the storage layer's own naming rule, so this test does not depend on what a
    // temporary name looks like.
    auto temporaries = [&] {
        size_t n = 0;
        for (const auto& name : dir.names()) n += eng::isTemporaryWriteName(name) ? 1 : 0;
        return n;
    };
    // The lengths go 31, 5, 0, 13, 9000, 1 and then start over. A write that reuses a longer file
    // must cut it to the new length, or the tail of the older text would show up after the new
    // one.
    const std::string texts[] = {"a long first save of the wallet", "short", "", "medium length", std::string(9000, 'z'), "x"};
    for (int round = 0; round < 3; ++round)
        for (const std::string& text : texts) {
            writeRaw(file, text);
            // Read back after each write and before any sync, since a reader must see the new
            // contents at once even while a spare is waiting.
            EXPECT_EQ(eng::readFile(file), text) << "round " << round << ", " << text.size() << " bytes";
            EXPECT_LE(temporaries(), 1u);
        }
    // A spare removed by hand: the next save makes a new file.
    for (const auto& name : dir.names())
        if (eng::isTemporaryWriteName(name)) fs::remove(dir / name);
    writeRaw(file, "after the spare went");
    EXPECT_EQ(eng::readFile(file), "after the spare went");

    // Taking a file off its name keeps no file under it, and its bytes serve the next write.
    const fs::path journal = dir / "save.dat.journal";
    writeRaw(journal, "journal one");
    ASSERT_TRUE(eng::removeFileAtomically(journal));
    EXPECT_FALSE(fs::exists(journal));
    // A second removal of the same name returns true: the wanted state, no file under that name,
    // already holds. Callers need not check for existence first.
    EXPECT_TRUE(eng::removeFileAtomically(journal)) << "nothing to remove is no failure";
    writeRaw(journal, "two");
    EXPECT_EQ(eng::readFile(journal), "two");
    ASSERT_TRUE(eng::removeFileAtomically(journal));

    // Up to here bytes of removed and replaced files may still wait under temporary names. The
    // sync point clears them, which is why the folder is compared only afterwards.
    eng::syncSavedFiles();
    EXPECT_EQ(dir.names(), std::set<std::string>{"save.dat"});
    EXPECT_EQ(eng::readFile(file), "after the spare went");
}

// The parameter is the step at which the write is cut off, so the same checks run once for each
// fault in the list below.
class AtomicFileFault : public ::testing::TestWithParam<eng::AtomicWriteFault> {};

TEST_P(AtomicFileFault, InterruptedWriteLeavesTheOldFileWhole) {
    TempFolder dir;
    const fs::path file = dir / "save.dat";
    writeRaw(file, "old contents");

    // The fault hits the next atomic write, so it must be armed after the old contents are in
    // place. Armed earlier, it would break the writeRaw that prepares the test.
    eng::injectAtomicWriteFault(GetParam());
    std::string error;
    EXPECT_FALSE(eng::writeFileAtomically(file, "new contents that never land", &error));
    // The message has to name the file, as a caller may pass it on with no other context.
    EXPECT_NE(error.find("save.dat"), std::string::npos) << error;
    EXPECT_EQ(eng::readFile(file), "old contents");
    // No sync comes before this check: unlike a successful replacement, a failed write must clear
    // away its own temporary before it returns.
    EXPECT_EQ(dir.names(), std::set<std::string>{"save.dat"});

    // The fault is one-shot.
    writeRaw(file, "new");
    EXPECT_EQ(eng::readFile(file), "new");
}

INSTANTIATE_TEST_SUITE_P(Steps, AtomicFileFault,
                         ::testing::Values(eng::AtomicWriteFault::MidWrite, eng::AtomicWriteFault::Rename));

TEST(AtomicFile, WriteIntoMissingFolderFailsWithAMessage) {
    TempFolder dir;
    std::string error;
    // Missing parent folders are not created by the writer. The empty listing at the end shows
    // that not even the first level, "no", was made.
    EXPECT_FALSE(eng::writeFileAtomically(dir / "no/such/folder/save.dat", "x", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(dir.names().empty());
}

TEST(AtomicFile, ReadFileOfMissingFileOrFolderIsNothing) {
    TempFolder dir;
    // Nothing and empty are kept apart: a missing file or a folder gives nullopt, while a file of
    // zero bytes gives an empty string. Callers rely on this to tell a first start from a damaged
    // file.
    EXPECT_EQ(eng::readFile(dir / "missing"), std::nullopt);
    EXPECT_EQ(eng::readFile(dir.path()), std::nullopt);
    writeRaw(dir / "empty", "");
    EXPECT_EQ(eng::readFile(dir / "empty"), "");
}

TEST(SetAside, RenamesKeepsTheBytesAndLogsOneLine) {
    TempFolder dir;
    const fs::path file = dir / "progress.xml";
    writeRaw(file, "<broken");

    // Capturing starts after the test file is written, so the count of one line covers the
    // set-aside alone.
    eng::LogCapture log;
    fs::path moved = eng::setAsideCorruptFile(file, "unexpected end of file");

    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(moved.parent_path(), dir.path());
    // The stamp has eight digits for the date and six for the time, and here no further suffix,
    // because the folder holds no earlier set-aside to collide with.
    EXPECT_TRUE(matchesPattern(moved.filename().string(), "progress.xml.corrupt-########-######")) << moved;
    EXPECT_EQ(eng::readFile(moved), "<broken");
    // This one is an ASSERT because the next line takes element 0, which must exist.
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0];
    EXPECT_EQ(line.rfind("warning: ", 0), 0u) << line;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find("unexpected end of file"), std::string::npos) << line;
    // The line has to carry both the original path and the new one, so that someone reading the
    // log can find the file and put it back.
    EXPECT_NE(line.find(moved.string()), std::string::npos) << line;
}

TEST(SetAside, SetAsidesInTheSameSecondNeverOverwriteEachOther) {
    TempFolder dir;
    const fs::path file = dir / "prefs.json";
    // Earlier set-asides stamped now and in the next seconds, so the new ones
    // must find a free name whatever the clock does meanwhile.
    std::time_t now = std::time(nullptr);
    std::set<std::string> decoys;
    // Three stamps are taken: now, one second later and two seconds later. If the clock ticks over
    // during the loop below, the new name still meets a taken one, so the collision is tested
    // however the run falls against the second.
    for (int s = 0; s < 3; ++s) {
        std::string name = "prefs.json.corrupt-" + stampAt(now + s);
        writeRaw(dir / name, "decoy " + name);
        decoys.insert(name);
    }

    eng::LogCapture log;
    std::set<std::string> moved;
    for (int i = 0; i < 3; ++i) {
        writeRaw(file, "bad " + std::to_string(i));
        fs::path to = eng::setAsideCorruptFile(file, "test");
        ASSERT_FALSE(to.empty());
        // Each moved file must hold its own round's bytes, "bad 0", "bad 1" or "bad 2". An
        // overwritten earlier one would also make the set of names smaller than three.
        EXPECT_EQ(eng::readFile(to), "bad " + std::to_string(i));
        EXPECT_EQ(decoys.count(to.filename().string()), 0u) << to;
        moved.insert(to.filename().string());
    }
    EXPECT_EQ(moved.size(), 3u);
    // The decoys hold their own names as text, so a decoy that was overwritten or swapped with
    // another would show here.
    for (const auto& name : decoys) EXPECT_EQ(eng::readFile(dir / name), "decoy " + name);
}

TEST(SetAside, MissingFileIsReportedAndGivesNoPath) {
    TempFolder dir;
    eng::LogCapture log;
    // An empty path is how the function tells its caller that nothing was moved. The attempt still
    // leaves a log line naming the file.
    EXPECT_TRUE(eng::setAsideCorruptFile(dir / "gone.xml", "test").empty());
    EXPECT_TRUE(log.contains("gone.xml")) << (log.lines().empty() ? "" : log.lines()[0]);
}

// ---- save folder ----------------------------------------------------------

struct SaveFolderCase {
    const char* name;
    std::optional<std::string> override;  // relative to the temp folder, "" = set but empty
    std::optional<std::string> xdg;       // "~rel" = a relative path as given
    // When false, saveFolder gets a null variable name although the variable itself is set, so a
    // correct result shows that it is read only when the caller asks for it.
    bool passEnvVarName;
    std::string expected;  // relative to the temp folder
};

class SaveFolderRule : public ::testing::TestWithParam<SaveFolderCase> {};

TEST_P(SaveFolderRule, PicksAndCreatesTheFolder) {
    const SaveFolderCase& c = GetParam();
    TempFolder dir;
    // Turns a case's short text into the variable's value. "xdg" becomes an absolute path inside
    // the temp folder, "~relative/xdg" becomes the relative path "relative/xdg", and nullopt and
    // "" pass through unchanged to mean unset and empty.
    auto inDir = [&](const std::optional<std::string>& v) -> std::optional<std::string> {
        if (!v || v->empty()) return v;
        if ((*v)[0] == '~') return v->substr(1);
        return (dir.path() / *v).string();
    };
    // All three variables are fixed for the length of the test, so the result cannot depend on the
    // machine's own settings and no folder is made in the real home. The guards put them back when
    // the test ends.
    EnvGuard home("HOME", (dir.path() / "home").string());
    EnvGuard xdg("XDG_DATA_HOME", inDir(c.xdg));
    EnvGuard forced("FK_STORAGE_TEST_SAVE_DIR", inDir(c.override));

    fs::path folder = eng::saveFolder("TestApp", c.passEnvVarName ? "FK_STORAGE_TEST_SAVE_DIR" : nullptr);
    EXPECT_EQ(folder, dir.path() / c.expected);
    // saveFolder creates the folder as well as naming it, including the levels in between: only
    // the temp folder itself exists beforehand.
    EXPECT_TRUE(fs::is_directory(folder));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFolderRule,
    ::testing::Values(
        SaveFolderCase{"OverrideWins", std::string("custom/saves"), std::string("xdg"), true, "custom/saves"},
        SaveFolderCase{"EmptyOverrideIsIgnored", std::string(""), std::string("xdg"), true, "xdg/TestApp"},
        SaveFolderCase{"NoOverrideVariable", std::string("custom"), std::string("xdg"), false, "xdg/TestApp"},
        SaveFolderCase{"XdgDataHome", std::nullopt, std::string("xdg"), true, "xdg/TestApp"},
        SaveFolderCase{"EmptyXdgFallsBackToHome", std::nullopt, std::string(""), true, "home/.local/share/TestApp"},
        SaveFolderCase{"RelativeXdgIsIgnored", std::nullopt, std::string("~relative/xdg"), true,
                       "home/.local/share/TestApp"},
        SaveFolderCase{"NoXdgUsesHome", std::nullopt, std::nullopt, true, "home/.local/share/TestApp"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- preferences ----------------------------------------------------------

TEST(Prefs, ValuesSurviveARestart) {
    TempFolder dir;
    const fs::path file = dir / "prefs.json";
    // Values that a careless text form loses: numbers without a short decimal, the sign of zero,
    // the largest, smallest normal and smallest subnormal floats, and the infinities, for which
    // JSON has no number. 16777217 is one past the run of whole numbers a float can hold and is
    // already rounded to 16777216 here.
    const std::vector<float> floats = {0.1f,
                                       1.0f / 3.0f,
                                       -0.0f,
                                       16777217.0f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    // Holds multi-byte UTF-8, quotes, a backslash and a line break, so both the escaping and the
    // raw bytes have to survive the JSON file.
    const std::string text = "Zoë \"quoted\" \\ back\nslash \xE2\x82\xAC";
    {
        eng::Prefs prefs(file);
        prefs.setInt("plays", 3);
        prefs.setInt("min", std::numeric_limits<int>::min());
        prefs.setInt("max", std::numeric_limits<int>::max());
        prefs.setString("name", text);
        prefs.setString("empty", "");
        for (size_t i = 0; i < floats.size(); ++i) prefs.setFloat("f" + std::to_string(i), floats[i]);
        // NaN stays out of the list because it is unequal to itself. The equality check below
        // would fail even on a perfect round trip, so it gets its own isnan check.
        prefs.setFloat("nan", std::nanf(""));
        EXPECT_TRUE(prefs.dirty());
    }  // the destructor flushes

    eng::LogCapture log;
    eng::Prefs prefs(file);
    EXPECT_FALSE(prefs.dirty());
    EXPECT_EQ(prefs.getInt("plays"), 3);
    EXPECT_EQ(prefs.getInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs.getInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(prefs.getString("name"), text);
    EXPECT_TRUE(prefs.has("empty"));
    // An empty stored string is a value and must win over the fallback.
    EXPECT_EQ(prefs.getString("empty", "fallback"), "");
    for (size_t i = 0; i < floats.size(); ++i) {
        // The fallback 42 is not among the stored values, so a key that was lost in the file fails
        // the comparison instead of passing by chance.
        float got = prefs.getFloat("f" + std::to_string(i), 42.f);
        // The sign is compared separately because -0.0f == 0.0f is true, so equality alone would
        // miss a lost minus.
        EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
        EXPECT_EQ(got, floats[i]) << i;
    }
    EXPECT_TRUE(std::isnan(prefs.getFloat("nan")));
    EXPECT_TRUE(log.lines().empty());
}

TEST(Prefs, ManyFloatsRoundTripExactly) {
    TempFolder dir;
    const fs::path file = dir / "prefs.json";
    std::vector<float> values;
    // A fixed start value gives the same sequence on each run, so a failure can be repeated. The
    // arithmetic is unsigned and wraps at 32 bits by definition.
    std::uint32_t bits = 12345;
    while (values.size() < 2000) {
        bits = bits * 1664525u + 1013904223u;
        float f;
        // Copying the bits reaches floats of all sizes, subnormals included, where random decimal
        // numbers would cluster in a narrow range. memcpy does this without breaking the aliasing
        // rules.
        std::memcpy(&f, &bits, sizeof f);
        // Bit patterns for infinity and NaN are skipped, so the loop runs somewhat more than 2000
        // times to fill the list.
        if (std::isfinite(f)) values.push_back(f);
    }
    {
        eng::Prefs prefs(file);
        for (size_t i = 0; i < values.size(); ++i) prefs.setFloat(std::to_string(i), values[i]);
    }
    eng::Prefs prefs(file);
    for (size_t i = 0; i < values.size(); ++i) {
        float got = prefs.getFloat(std::to_string(i));
        // Comparing bytes is stricter than ==: it also tells -0 from 0 and shows that the last
        // digit was not rounded.
        EXPECT_EQ(std::memcmp(&got, &values[i], sizeof got), 0) << i << ": " << values[i] << " came back as " << got;
    }
}

TEST(Prefs, FileKeepsTheTypeOfEachKey) {
    TempFolder dir;
    const fs::path file = dir / "prefs.json";
    {
        eng::Prefs prefs(file);
        prefs.setInt("plays", 3);
        prefs.setFloat("volume", 0.1f);
        prefs.setString("name", "Ann");
    }
    // The file is parsed rather than compared as text, so key order and spacing stay free to
    // change while the layout of one type letter per key is held fixed.
    auto doc = nlohmann::json::parse(*eng::readFile(file));
    // The volume must be stored as the short 0.1. Widening the float to a double first would write
    // about 0.100000001490116, which parses to a different double and fails here.
    EXPECT_EQ(doc, nlohmann::json::parse(R"({"plays": {"i": 3}, "volume": {"f": 0.1}, "name": {"s": "Ann"}})"));

    // Reading a key as another type gives the fallback, like the phone store.
    eng::Prefs prefs(file);
    EXPECT_EQ(prefs.getInt("volume", -1), -1);
    EXPECT_EQ(prefs.getString("plays", "none"), "none");
    EXPECT_EQ(prefs.getFloat("name", 2.5f), 2.5f);
    // Even an int is not converted: "plays" holds 3 as an int, so getFloat gives the fallback 2.5
    // and not 3.
    EXPECT_EQ(prefs.getFloat("plays", 2.5f), 2.5f);
    EXPECT_EQ(prefs.getInt("missing", 7), 7);
    EXPECT_TRUE(prefs.has("volume"));
    EXPECT_FALSE(prefs.has("missing"));

    // Overwriting with another type changes the type.
    prefs.setString("plays", "many");
    // One key holds one value of one type, so setting the string removes the int. If both stayed,
    // the entry would have two types and be dropped at the next load.
    EXPECT_EQ(prefs.getInt("plays", -1), -1);
    EXPECT_EQ(prefs.getString("plays"), "many");
}

TEST(Prefs, RemoveAndClearPersist) {
    TempFolder dir;
    const fs::path file = dir / "prefs.json";
    {
        eng::Prefs prefs(file);
        prefs.setInt("a", 1);
        prefs.setInt("b", 2);
        prefs.setInt("c", 3);
    }
    {
        // Each block opens the store afresh and flushes it on leaving, so the checks in the next
        // block see what reached the file and not what was left in memory.
        eng::Prefs prefs(file);
        prefs.remove("b");
        // Removing an unknown key must do nothing and leave the other keys alone.
        prefs.remove("not there");
        EXPECT_FALSE(prefs.has("b"));
        EXPECT_TRUE(prefs.has("a"));
    }
    {
        eng::Prefs prefs(file);
        EXPECT_FALSE(prefs.has("b"));
        EXPECT_EQ(prefs.getInt("c"), 3);
        // Looking keys up does not mark the store as changed, so a program that only reads its
        // preferences causes no write.
        EXPECT_FALSE(prefs.dirty());
        prefs.clear();
        // clear is itself a change. Without the dirty mark the destructor would have nothing to
        // flush and the old keys would come back at the next start.
        EXPECT_TRUE(prefs.dirty());
        EXPECT_FALSE(prefs.has("a"));
    }
    eng::Prefs prefs(file);
    EXPECT_FALSE(prefs.has("a"));
    EXPECT_FALSE(prefs.has("c"));
}

TEST(Prefs, NothingIsWrittenUntilFlush) {
    TempFolder dir;
    const fs::path file = dir / "prefs.json";
    eng::Prefs prefs(file);
    EXPECT_FALSE(prefs.dirty());
    // With nothing pending flush succeeds without touching the disk, so it can be called as a
    // matter of routine.
    EXPECT_TRUE(prefs.flush());
    EXPECT_FALSE(fs::exists(file));  // nothing changed, nothing written

    prefs.setInt("a", 1);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(prefs.flush());
    EXPECT_FALSE(prefs.dirty());
    // A second store on the same path reads the file anew, which shows the value is on disk and
    // not just in the first object.
    EXPECT_EQ(eng::Prefs(file).getInt("a"), 1);
}

TEST(Prefs, InMemoryStoreFlushesWithoutAFile) {
    // A store made without a path keeps its values in memory. flush still reports success and
    // clears the dirty mark, so callers need no special case for it.
    eng::Prefs prefs;
    prefs.setFloat("x", 1.5f);
    EXPECT_TRUE(prefs.dirty());
    EXPECT_TRUE(prefs.flush());
    EXPECT_FALSE(prefs.dirty());
    EXPECT_EQ(prefs.getFloat("x"), 1.5f);
}

TEST(Prefs, InterruptedWriteLeavesTheOldFileWhole) {
    TempFolder dir;
    const fs::path file = dir / "prefs.json";
    {
        eng::Prefs prefs(file);
        prefs.setInt("level", 1);
    }
    const auto before = eng::readFile(file);
    {
        eng::Prefs prefs(file);
        prefs.setInt("level", 2);
        // The fault is used up by the flush below. When the block ends the store is still dirty,
        // so its destructor flushes again, this time without a fault, and level 2 reaches the
        // file. The check after the block depends on that order.
        eng::injectAtomicWriteFault(eng::AtomicWriteFault::MidWrite);
        eng::LogCapture log;
        EXPECT_FALSE(prefs.flush());
        EXPECT_TRUE(prefs.dirty());  // still pending: a later flush retries
        EXPECT_TRUE(log.contains("prefs.json")) << (log.lines().empty() ? "" : log.lines()[0]);
        EXPECT_EQ(eng::readFile(file), before);
        // This second store only reads. Nothing in it changes, so its destructor writes nothing
        // and the old file stays as it is for the checks that follow.
        EXPECT_EQ(eng::Prefs(file).getInt("level"), 1);
    }
    EXPECT_EQ(eng::Prefs(file).getInt("level"), 2);
    // The successful retry replaced an existing file, so the old bytes may still wait beside it
    // until this call.
    eng::syncSavedFiles();
    EXPECT_EQ(dir.names(), std::set<std::string>{"prefs.json"});
}

// The parameter is the raw content of the file. The list has empty text, broken JSON, valid JSON
// whose top level is not an object, and a nine-byte text with a zero byte in the middle, built
// with an explicit length so it is not cut there.
class PrefsCorruptFile : public ::testing::TestWithParam<std::string> {};

TEST_P(PrefsCorruptFile, IsSetAsideAndTheStoreStartsEmpty) {
    TempFolder dir;
    const fs::path file = dir / "prefs.json";
    writeRaw(file, GetParam());

    // The capture spans both the load and the destructor's flush, so exactly one line also means
    // that saving the fresh store logged nothing.
    eng::LogCapture log;
    {
        eng::Prefs prefs(file);
        EXPECT_FALSE(prefs.has("a"));
        // A store that starts empty after damage is not dirty by itself. Only the setInt below
        // gives the destructor something to write.
        EXPECT_FALSE(prefs.dirty());
        prefs.setInt("a", 5);
    }
    auto aside = setAsideFiles(dir, "prefs.json");
    ASSERT_EQ(aside.size(), 1u);
    // The damaged bytes are kept unchanged, so the contents can still be examined or recovered by
    // hand.
    EXPECT_EQ(eng::readFile(aside[0]), GetParam());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(aside[0].string()), std::string::npos) << log.lines()[0];
    EXPECT_EQ(eng::Prefs(file).getInt("a"), 5);  // the fresh store saved normally
}

INSTANTIATE_TEST_SUITE_P(Contents, PrefsCorruptFile,
                         ::testing::Values("", "{\"a\": {\"i\": 1}", "not json at all", "[1, 2, 3]", "\"text\"",
                                           std::string("{\"a\"\0: 1}", 9)));

TEST(Prefs, UnreadableEntriesAreDroppedAndTheRestKept) {
    TempFolder dir;
    const fs::path file = dir / "prefs.json";
    // The file is valid JSON, so damage is judged entry by entry. 3000000000 is above the int
    // limit of 2147483647, 1e300 is beyond the largest float of about 3.4e38, and an entry with
    // two types has no single meaning. A whole number under "f" is accepted, since JSON writers
    // may print 2.0 as 2.
    writeRaw(file, R"({
        "good": {"i": 4},
        "wholeFloat": {"f": 2},
        "notInt": {"i": "4"},
        "fractionInt": {"i": 1.5},
        "hugeInt": {"i": 3000000000},
        "hugeFloat": {"f": 1e300},
        "twoTypes": {"i": 1, "f": 2},
        "noType": {},
        "unknownType": {"b": true},
        "bare": 3
    })");
    eng::LogCapture log;
    eng::Prefs prefs(file);
    EXPECT_EQ(prefs.getInt("good"), 4);
    EXPECT_EQ(prefs.getFloat("wholeFloat"), 2.f);
    for (const char* key :
         {"notInt", "fractionInt", "hugeInt", "hugeFloat", "twoTypes", "noType", "unknownType", "bare"}) {
        EXPECT_FALSE(prefs.has(key)) << key;
        EXPECT_TRUE(log.contains(std::string("'") + key + "'")) << key;
    }
    // Eight bad entries give eight lines, one each, and the two good ones give none.
    EXPECT_EQ(log.lines().size(), 8u);
    // Bad entries do not make the whole file corrupt: setting it aside would throw away the good
    // keys too.
    EXPECT_TRUE(setAsideFiles(dir, "prefs.json").empty());
}

// ---- XML documents ----------------------------------------------------------

namespace {

using eng::XmlDocument;
using Status = XmlDocument::LoadStatus;

// Joins the captured lines for failure messages, so a wrong line count shows which lines were
// logged.
std::string logText(const eng::LogCapture& log) {
    std::string out;
    for (const auto& line : log.lines()) out += line + "\n";
    return out;
}

}  // namespace

TEST(XmlDocument, SavesUtf8WithDeclarationAndTwoSpaceIndentAndLoadsBack) {
    TempFolder dir;
    const fs::path file = dir / "save.xml";
    XmlDocument doc("save");
    // The id mixes a two-byte UTF-8 letter with the characters XML treats specially, so the exact
    // text below tests the encoding and the escaping together.
    pugi::xml_node kitchen = XmlDocument::ensureChildByAttribute(doc.root(), "kitchen", "id", "K\xC3\xBC<&>\"");
    // An empty attribute name directs the write to the element's own text, which is why "hot"
    // appears between the tags.
    XmlDocument::writeString(XmlDocument::ensureChild(kitchen, "oven"), "", "hot");
    std::string error;
    ASSERT_TRUE(doc.save(file, &error)) << error;

    // The whole text is compared because the layout is part of the format. In the attribute "<",
    // "&" and the quote are escaped, ">" stays as it is, and the UTF-8 letter is written as bytes
    // and not as a numeric reference.
    EXPECT_EQ(eng::readFile(file),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<save>\n"
              "  <kitchen id=\"K\xC3\xBC&lt;&amp;>&quot;\">\n"
              "    <oven>hot</oven>\n"
              "  </kitchen>\n"
              "</save>\n");

    auto loaded = XmlDocument::load(file);
    ASSERT_EQ(loaded.status, Status::Loaded) << loaded.error;
    EXPECT_STREQ(loaded.document.root().name(), "save");
    pugi::xml_node back = XmlDocument::childByAttribute(loaded.document.root(), "kitchen", "id", "K\xC3\xBC<&>\"");
    ASSERT_TRUE(back);
    EXPECT_EQ(XmlDocument::readString(XmlDocument::child(back, "oven"), "", "", "test"), "hot");
    // Saving what was loaded gives the same bytes, so repeated load and save rounds do not pile up
    // blank space or change the escaping.
    EXPECT_EQ(loaded.document.toString(), *eng::readFile(file));
}

TEST(XmlDocument, MissingFileIsMissingNotCorrupt) {
    TempFolder dir;
    eng::LogCapture log;
    // A missing file is the normal state at a first start, so there is no log line and nothing to
    // set aside. Reporting it as corrupt would warn each new player.
    auto result = XmlDocument::loadOrSetAside(dir / "none.xml", "progress");
    EXPECT_EQ(result.status, Status::Missing);
    EXPECT_FALSE(result.document.root());
    EXPECT_TRUE(dir.names().empty());
    EXPECT_TRUE(log.lines().empty()) << logText(log);
}

TEST(XmlDocument, InterruptedSaveLeavesTheOldFileWhole) {
    TempFolder dir;
    const fs::path file = dir / "save.xml";
    XmlDocument doc("save");
    XmlDocument::writeInt(doc.root(), "gold", 10);
    ASSERT_TRUE(doc.save(file));
    const auto before = eng::readFile(file);

    // This changes the document in memory only. The failed save must leave 10 on disk although the
    // object already holds 99.
    XmlDocument::writeInt(doc.root(), "gold", 99);
    eng::injectAtomicWriteFault(eng::AtomicWriteFault::Rename);
    std::string error;
    EXPECT_FALSE(doc.save(file, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(eng::readFile(file), before);
    auto loaded = XmlDocument::load(file);
    ASSERT_EQ(loaded.status, Status::Loaded);
    EXPECT_EQ(XmlDocument::readInt(loaded.document.root(), "gold", 0, "test"), 10);
    EXPECT_EQ(dir.names(), std::set<std::string>{"save.xml"});
}

// The parameter is the raw file content, from empty text and unclosed tags to two root elements, a
// tree one level past the depth limit and a file past the size limit.
class XmlCorruptFile : public ::testing::TestWithParam<std::string> {};

TEST_P(XmlCorruptFile, IsReportedAndCanBeSetAside) {
    TempFolder dir;
    const fs::path file = dir / "progress.xml";
    writeRaw(file, GetParam());

    // load alone leaves the file where it is.
    auto plain = XmlDocument::load(file);
    EXPECT_EQ(plain.status, Status::Corrupt);
    EXPECT_FALSE(plain.error.empty());
    EXPECT_FALSE(plain.document.root());
    EXPECT_EQ(eng::readFile(file), GetParam());

    eng::LogCapture log;
    auto result = XmlDocument::loadOrSetAside(file, "player progress");
    EXPECT_EQ(result.status, Status::Corrupt);
    EXPECT_FALSE(fs::exists(file));
    ASSERT_FALSE(result.setAside.empty());
    // Comparing whole lists checks two things at once: exactly one file was set aside, and it is
    // the one named in the result.
    EXPECT_EQ(setAsideFiles(dir, "progress.xml"), std::vector<fs::path>{result.setAside});
    EXPECT_EQ(eng::readFile(result.setAside), GetParam());
    // One line must tell the whole story: what the file was for, where it was, where it went and
    // why it was refused. The checks below look for each part.
    ASSERT_EQ(log.lines().size(), 1u) << logText(log);
    const std::string& line = log.lines()[0];
    EXPECT_NE(line.find("player progress"), std::string::npos) << line;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(result.setAside.string()), std::string::npos) << line;
    EXPECT_NE(line.find(result.error), std::string::npos) << line;

    // The owner starts fresh in the same place.
    ASSERT_TRUE(XmlDocument("progress").save(file));
    EXPECT_EQ(XmlDocument::load(file).status, Status::Loaded);
}

// Well-formed, but nested deeper than any save (written back indented, it
// would grow with the square of its depth), or larger than any save.
std::string nestedElements(int depth) {
    // A depth of 3 gives <a><a><a></a></a></a>. The outermost element counts as level one, which
    // matters for the tests just at and just past the limit.
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}
std::string oversizedSave() {
    // The spaces alone reach the limit, and the 6 and 7 characters of the two tags push the file
    // 13 bytes over it.
    return "<save>" + std::string(eng::MaxSaveFileBytes, ' ') + "</save>";
}

INSTANTIATE_TEST_SUITE_P(Contents, XmlCorruptFile,
                         ::testing::Values("", "  \n\t", "<?xml version=\"1.0\"?>", "<save><kitchen id=\"1\">",
                                           "<save></wrong>", "<save gold=10/>", "plain text", "<a/><b/>",
                                           "<save><a></save>", nestedElements(eng::MaxSaveDepth + 1),
                                           nestedElements(100000), oversizedSave()));

TEST(XmlDocument, ASaveAsDeepAsTheLimitStillLoads) {
    TempFolder dir;
    // The other side of the limit: MaxSaveDepth levels load, while MaxSaveDepth + 1 is in the
    // corrupt list above. Together they fix the exact boundary.
    writeRaw(dir / "save.xml", nestedElements(eng::MaxSaveDepth));
    EXPECT_EQ(XmlDocument::load(dir / "save.xml").status, Status::Loaded);
}

TEST(XmlDocument, ParseErrorSaysWhere) {
    TempFolder dir;
    const fs::path file = dir / "save.xml";
    // The wrong closing tag stands on the third line, after two line breaks. A parser that only
    // knows a byte offset has to turn it into a line number for the message.
    writeRaw(file, "<save>\n  <a>\n  </b>\n</save>\n");
    auto result = XmlDocument::load(file);
    ASSERT_EQ(result.status, Status::Corrupt);
    EXPECT_NE(result.error.find("line 3"), std::string::npos) << result.error;
}

TEST(XmlDocument, ChildByAttributeMatchesOnlyTheExactValue) {
    // Several values contain quotes, brackets or path signs that would change the meaning of an
    // XPath query if pasted into one. Each must be treated as plain text and found as just that
    // text.
    const std::vector<std::string> values = {"a",
                                             "a' or '1'='1",
                                             "\"quoted\"",
                                             "x\"]/../*[@id=\"y",
                                             "*",
                                             "",
                                             "a ",
                                             "K\xC3\xBC"
                                             "che",
                                             "<&>"};
    XmlDocument doc("save");
    doc.root().append_child("item");  // no id at all: must not match ""
    // An element of another name carries the same id "a", so a lookup that ignored the element
    // name would return it first and fail the index check.
    doc.root().append_child("other").append_attribute("id").set_value("a");
    for (size_t i = 0; i < values.size(); ++i) {
        pugi::xml_node item = doc.root().append_child("item");
        XmlDocument::writeString(item, "id", values[i]);
        // The index marks each item, so the loop below can tell that the right element was found
        // and not merely some element.
        XmlDocument::writeInt(item, "n", static_cast<int>(i));
    }
    // Through the file format too, so escaping is part of the round trip.
    TempFolder dir;
    ASSERT_TRUE(doc.save(dir / "save.xml"));
    auto loaded = XmlDocument::load(dir / "save.xml");
    ASSERT_EQ(loaded.status, Status::Loaded);
    pugi::xml_node root = loaded.document.root();

    for (size_t i = 0; i < values.size(); ++i) {
        pugi::xml_node found = XmlDocument::childByAttribute(root, "item", "id", values[i]);
        ASSERT_TRUE(found) << values[i];
        EXPECT_EQ(XmlDocument::readInt(found, "n", -1, "test"), static_cast<int>(i)) << values[i];
    }
    // Near misses of stored values: a fragment, an extra quote, another letter case, and a space
    // before instead of after. None may match, so the comparison neither trims, folds case nor
    // looks for parts.
    for (const char* absent : {"1'='1", "a' or '1'='1'", "A", " a", "' or ''='", "quoted", "x"})
        EXPECT_FALSE(XmlDocument::childByAttribute(root, "item", "id", absent)) << absent;
    // An attribute that does not exist is different from one that is empty, though both read as
    // "".
    EXPECT_FALSE(XmlDocument::childByAttribute(root, "item", "missing", ""));
    EXPECT_FALSE(XmlDocument::childByAttribute(root, "ite", "id", "a"));
    EXPECT_FALSE(XmlDocument::child(root, "nothing"));
    EXPECT_STREQ(XmlDocument::child(root, "other").attribute("id").value(), "a");
}

TEST(XmlDocument, EnsureChildCreatesOnlyWhenMissing) {
    XmlDocument doc("save");
    pugi::xml_node a = XmlDocument::ensureChild(doc.root(), "settings");
    // Node handles compare equal when they refer to the same element, so this shows the existing
    // one was returned and not a copy with the same name.
    EXPECT_EQ(XmlDocument::ensureChild(doc.root(), "settings"), a);
    pugi::xml_node s1 = XmlDocument::ensureChildByAttribute(doc.root(), "slot", "id", "x' or 'y");
    pugi::xml_node s2 = XmlDocument::ensureChildByAttribute(doc.root(), "slot", "id", "x");
    EXPECT_NE(s1, s2);
    EXPECT_EQ(XmlDocument::ensureChildByAttribute(doc.root(), "slot", "id", "x' or 'y"), s1);
    EXPECT_STREQ(s1.attribute("id").value(), "x' or 'y");
    // Five ensure calls leave three children: one settings element and two slots. A repeated call
    // that created a duplicate would raise the count.
    EXPECT_EQ(std::distance(doc.root().children().begin(), doc.root().children().end()), 3);
}

TEST(XmlDocument, TolerantReadsKeepTheFallbackAndLogOneLine) {
    XmlDocument doc("save");
    // The text is loaded straight into the document, which replaces the root made above. Handles
    // must therefore be fetched after this line, as stats is.
    ASSERT_TRUE(doc.document().load_string(R"(<save>
        <stats int="12x" float="1,5" double="" bool="yes" date="2024-02-30T10:00:00"/>
        <count>abc</count>
        <padded> 42 </padded>
    </save>)"));
    pugi::xml_node stats = XmlDocument::child(doc.root(), "stats");
    const std::string where = "/saves/progress.xml";
    const XmlDocument::DateTimeFields someDay{2020, 1, 2, 3, 4, 5};

    // keepsFallback performs the read and tells whether the fallback came back. badText is what
    // the log line must quote: the bad value, or the missing name when there is no value to show.
    struct Case {
        const char* attribute;
        const char* badText;
        std::function<bool()> keepsFallback;
    };
    const std::vector<Case> cases = {
        {"int", "12x", [&] { return XmlDocument::readInt(stats, "int", 7, where) == 7; }},
        {"float", "1,5", [&] { return XmlDocument::readFloat(stats, "float", 2.5f, where) == 2.5f; }},
        {"double", "''", [&] { return XmlDocument::readDouble(stats, "double", 0.25, where) == 0.25; }},
        {"bool", "yes", [&] { return XmlDocument::readBool(stats, "bool", true, where) == true; }},
        {"date", "2024-02-30T10:00:00",
         [&] { return XmlDocument::readDateTime(stats, "date", someDay, where) == someDay; }},
        {"absent", "absent", [&] { return XmlDocument::readInt(stats, "absent", 3, where) == 3; }},
        {"nothing", "nothing", [&] { return XmlDocument::readString(stats, "nothing", "dflt", where) == "dflt"; }},
        {"gold", "missing element",
         [&] { return XmlDocument::readInt(XmlDocument::child(doc.root(), "no"), "gold", 1, where) == 1; }},
        {"count", "abc",
         [&] { return XmlDocument::readInt(XmlDocument::child(doc.root(), "count"), "", 9, where) == 9; }},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the lines apart, so each read has to produce exactly
        // one of its own.
        eng::LogCapture log;
        EXPECT_TRUE(c.keepsFallback()) << c.attribute;
        ASSERT_EQ(log.lines().size(), 1u) << c.attribute << "\n" << logText(log);
        const std::string& line = log.lines()[0];
        // The line starts with the place given by the caller, since a bad value is of little use
        // in a log without the file it came from.
        EXPECT_EQ(line.rfind("warning: " + where, 0), 0u) << line;
        EXPECT_NE(line.find(c.attribute), std::string::npos) << line;
        EXPECT_NE(line.find(c.badText), std::string::npos) << line;
    }

    eng::LogCapture log;
    // Space around a number is allowed, so " 42 " reads as 42 without a warning.
    EXPECT_EQ(XmlDocument::readInt(XmlDocument::child(doc.root(), "padded"), "", 0, where), 42);
    // The same empty attribute that failed as a double above is fine as a string: whether empty
    // text is a value depends on the type being read.
    EXPECT_EQ(XmlDocument::readString(stats, "double", "x", where), "");  // present but empty is a value
    EXPECT_TRUE(log.lines().empty()) << logText(log);
}

struct ParseCase {
    std::string text;
    bool accepted;
    // Rejected cases carry 0 here, and the tests do not use it.
    double value;  // for the numeric parsers and bool (1/0)
};

TEST(XmlTextForms, IntegersParseStrictly) {
    // The two limits of a 32-bit int are accepted and one past the top is refused rather than
    // wrapped. Space at the ends is trimmed, but a plus sign, a decimal point, a hex prefix or
    // non-ASCII text is not taken as part of a number.
    const std::vector<ParseCase> cases = {
        {"42", true, 42},
        {"-7", true, -7},
        {" 13\n", true, 13},
        {"2147483647", true, 2147483647.0},
        {"-2147483648", true, -2147483648.0},
        {"0", true, 0},
        {"2147483648", false, 0},
        {"+5", false, 0},
        {"12x", false, 0},
        {"", false, 0},
        {"1.0", false, 0},
        {"0x10", false, 0},
        {"1 2", false, 0},
        {"\xD9\xA3", false, 0},
    };
    for (const auto& c : cases) {
        // 555 is not the value of any case, so it shows that a refused text leaves the output
        // untouched. The tolerant reads build on this to keep their fallback.
        int out = 555;
        EXPECT_EQ(XmlDocument::parseInt(c.text, out), c.accepted) << "'" << c.text << "'";
        EXPECT_EQ(out, c.accepted ? static_cast<int>(c.value) : 555) << "'" << c.text << "'";
    }
}

TEST(XmlTextForms, FloatsAndDoublesParseInTheCLocale) {
    // The decimal sign is a point whatever the system's language, so "1,5" is refused and not read
    // as 1 or 1.5. The short forms ".5" and "5." are accepted, while a type suffix and hex floats
    // are not.
    const std::vector<ParseCase> cases = {
        {"1.5", true, 1.5}, {"-0.25", true, -0.25}, {"1e3", true, 1000}, {"2.5E-1", true, 0.25}, {".5", true, 0.5},
        {"5.", true, 5},    {" 3 ", true, 3},       {"1,5", false, 0},   {"abc", false, 0},      {"", false, 0},
        {"1.5f", false, 0}, {"0x1p3", false, 0},    {"1.2.3", false, 0}, {"--1", false, 0},
    };
    for (const auto& c : cases) {
        float f = 555;
        double d = 555;
        EXPECT_EQ(XmlDocument::parseFloat(c.text, f), c.accepted) << "'" << c.text << "'";
        EXPECT_EQ(XmlDocument::parseDouble(c.text, d), c.accepted) << "'" << c.text << "'";
        EXPECT_EQ(f, c.accepted ? static_cast<float>(c.value) : 555.f) << "'" << c.text << "'";
        EXPECT_EQ(d, c.accepted ? c.value : 555.0) << "'" << c.text << "'";
    }
    float f = 0;
    // Being out of range counts as a failure and does not turn into infinity. The same text is
    // within range for a double.
    EXPECT_FALSE(XmlDocument::parseFloat("1e50", f));  // too big for a float, fine for a double
    double d = 0;
    EXPECT_TRUE(XmlDocument::parseDouble("1e50", d));
    EXPECT_EQ(d, 1e50);
    EXPECT_TRUE(XmlDocument::parseDouble("0.1", d));
    EXPECT_EQ(d, 0.1);
    // The infinities and NaN can be read back from words in more than one spelling, which matters
    // because a decimal number cannot express them.
    EXPECT_TRUE(XmlDocument::parseFloat("Infinity", f));
    EXPECT_EQ(f, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(XmlDocument::parseFloat("-inf", f));
    EXPECT_EQ(f, -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(XmlDocument::parseFloat("NaN", f));
    EXPECT_TRUE(std::isnan(f));
}

TEST(XmlTextForms, BooleansAcceptTrueFalseInAnyCaseAndOneZero) {
    const std::vector<ParseCase> cases = {
        {"True", true, 1},   {"true", true, 1},  {"TRUE", true, 1},  {"tRuE", true, 1},  {"1", true, 1},
        {" True ", true, 1}, {"False", true, 0}, {"false", true, 0}, {"FALSE", true, 0}, {"0", true, 0},
        {"yes", false, 0},   {"no", false, 0},   {"2", false, 0},    {"", false, 0},     {"Truee", false, 0},
        {"t", false, 0},     {"01", false, 0},   {"-1", false, 0},
    };
    for (const auto& c : cases) {
        // A bool has no spare value to serve as a marker, so each text is tried from both starting
        // values. A refused text that wrote false would pass with one start and fail with the
        // other.
        for (bool start : {false, true}) {
            bool out = start;
            EXPECT_EQ(XmlDocument::parseBool(c.text, out), c.accepted) << "'" << c.text << "'";
            EXPECT_EQ(out, c.accepted ? c.value != 0 : start) << "'" << c.text << "'";
        }
    }
}

TEST(XmlTextForms, DateTimesAreIso8601) {
    using F = XmlDocument::DateTimeFields;
    // Days are checked against the calendar: 2000 is a leap year because it divides by 400, while
    // 1900 divides by 100 only and has no 29 February. A fraction of a second is accepted and
    // dropped, and so is a closing Z, but a numeric offset is refused, and so are missing leading
    // zeros.
    const std::vector<std::pair<std::string, std::optional<F>>> cases = {
        {"2024-05-01T13:45:09", F{2024, 5, 1, 13, 45, 9}},
        {"2024-02-29T00:00:00", F{2024, 2, 29, 0, 0, 0}},
        {"2000-02-29T23:59:59", F{2000, 2, 29, 23, 59, 59}},
        {"2024-05-01T13:45:09.1234567", F{2024, 5, 1, 13, 45, 9}},
        {"2024-05-01T13:45:09Z", F{2024, 5, 1, 13, 45, 9}},
        {"0987-01-02T03:04:05", F{987, 1, 2, 3, 4, 5}},
        {"2023-02-29T00:00:00", std::nullopt},
        {"1900-02-29T00:00:00", std::nullopt},
        {"2024-04-31T00:00:00", std::nullopt},
        {"2024-13-01T00:00:00", std::nullopt},
        {"2024-00-01T00:00:00", std::nullopt},
        {"2024-05-01T24:00:00", std::nullopt},
        {"2024-05-01T12:60:00", std::nullopt},
        {"2024-05-01 13:45:09", std::nullopt},
        {"2024-5-1T13:45:09", std::nullopt},
        {"2024-05-01T13:45", std::nullopt},
        {"2024-05-01T13:45:09.", std::nullopt},
        {"2024-05-01T13:45:09+02:00", std::nullopt},
        {"2024-05-01", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        // All fields start at 1, which no case expects as a whole, so a refused text that had
        // filled in some fields before failing would show.
        F out{1, 1, 1, 1, 1, 1};
        EXPECT_EQ(XmlDocument::parseDateTime(text, out), expected.has_value()) << text;
        EXPECT_EQ(out, expected.value_or(F{1, 1, 1, 1, 1, 1})) << text;
    }
}

TEST(XmlTextForms, WritesUseOneInvariantForm) {
    XmlDocument doc("v");
    pugi::xml_node n = doc.root();
    // Reads the stored text itself and not a parsed value, because this test is about the exact
    // spelling in the file.
    auto attr = [&](const char* name) { return std::string(n.attribute(name).value()); };

    // Each float is written with the fewest digits that read back to the same float, so 0.1f gives
    // "0.1" and a third gives "0.33333334". The sign of zero is kept, and exponents have at least
    // two digits.
    const std::vector<std::pair<float, std::string>> floats = {{0.1f, "0.1"},
                                                               {100.f, "100"},
                                                               {1.5f, "1.5"},
                                                               {-0.f, "-0"},
                                                               {1e20f, "1e+20"},
                                                               {1.0f / 3.0f, "0.33333334"},
                                                               {std::numeric_limits<float>::max(), "3.4028235e+38"},
                                                               {-2.5e-7f, "-2.5e-07"}};
    for (const auto& [value, text] : floats) {
        XmlDocument::writeFloat(n, "f", value);
        EXPECT_EQ(attr("f"), text);
    }
    // The same third needs 16 digits as a double, so a double must not pass through the float form
    // on its way to the file.
    const std::vector<std::pair<double, std::string>> doubles = {{0.1, "0.1"},
                                                                 {1.0 / 3.0, "0.3333333333333333"},
                                                                 {1e100, "1e+100"},
                                                                 {123456789.0, "123456789"},
                                                                 {-1.25, "-1.25"}};
    for (const auto& [value, text] : doubles) {
        XmlDocument::writeDouble(n, "d", value);
        EXPECT_EQ(attr("d"), text);
    }
    // The smallest int is built by subtraction because 2147483648 does not fit an int, so its
    // negation would not be an int literal.
    XmlDocument::writeInt(n, "i", -2147483647 - 1);
    EXPECT_EQ(attr("i"), "-2147483648");
    XmlDocument::writeBool(n, "b", true);
    EXPECT_EQ(attr("b"), "True");
    XmlDocument::writeBool(n, "b", false);
    EXPECT_EQ(attr("b"), "False");
    // The year is padded to four digits. Without the leading zero the strict date parser would
    // refuse the text on reading.
    XmlDocument::writeDateTime(n, "t", {987, 1, 2, 3, 4, 5});
    EXPECT_EQ(attr("t"), "0987-01-02T03:04:05");
    XmlDocument::writeString(n, "s", "it's \"x\"");
    EXPECT_EQ(attr("s"), "it's \"x\"");

    // Rewriting replaces the value instead of adding a second attribute.
    EXPECT_EQ(std::distance(n.attributes().begin(), n.attributes().end()), 6);

    // An empty attribute name means the element's own text.
    pugi::xml_node text = n.append_child("count");
    XmlDocument::writeInt(text, "", 12);
    // The second write must replace the text 12. Had it been added as another text node, the
    // element would read as 12 or as both numbers run together.
    XmlDocument::writeInt(text, "", 13);
    EXPECT_STREQ(text.text().get(), "13");
    EXPECT_EQ(XmlDocument::readInt(text, "", 0, "test"), 13);
}

TEST(XmlTextForms, NumbersRoundTripExactlyThroughAFile) {
    std::vector<float> floats;
    std::vector<double> doubles;
    std::uint64_t bits = 987654321;
    while (floats.size() < 2000) {
        bits = bits * 6364136223846793005ull + 1442695040888963407ull;
        float f;
        double d;
        // The float takes the upper 32 bits, because the lower bits of this kind of generator
        // repeat in short cycles. The double uses all 64.
        auto low = static_cast<std::uint32_t>(bits >> 32);
        std::memcpy(&f, &low, sizeof f);
        std::memcpy(&d, &bits, sizeof d);
        // Both numbers must be finite before either is stored. That keeps the two lists equally
        // long, so one index serves both.
        if (std::isfinite(f) && std::isfinite(d)) {
            floats.push_back(f);
            doubles.push_back(d);
        }
    }
    XmlDocument doc("numbers");
    for (size_t i = 0; i < floats.size(); ++i) {
        pugi::xml_node v = doc.root().append_child("v");
        XmlDocument::writeFloat(v, "f", floats[i]);
        XmlDocument::writeDouble(v, "d", doubles[i]);
    }
    TempFolder dir;
    ASSERT_TRUE(doc.save(dir / "n.xml"));
    auto loaded = XmlDocument::load(dir / "n.xml");
    ASSERT_EQ(loaded.status, Status::Loaded);
    size_t i = 0;
    // Children come back in document order, the order in which they were appended, so the running
    // index pairs each element with the numbers it was written from.
    for (pugi::xml_node v : loaded.document.root().children("v")) {
        float f = XmlDocument::readFloat(v, "f", 0, "test");
        double d = XmlDocument::readDouble(v, "d", 0, "test");
        EXPECT_EQ(std::memcmp(&f, &floats[i], sizeof f), 0) << floats[i] << " came back as " << f;
        EXPECT_EQ(std::memcmp(&d, &doubles[i], sizeof d), 0) << doubles[i] << " came back as " << d;
        ++i;
    }
    // Without this count a file that lost elements would still pass, since the loop would simply
    // end early.
    EXPECT_EQ(i, floats.size());
}

// ---- care of the save folder ----------------------------------------------

TEST(SaveCare, AKeptCopyLeavesTheFileWhereItIsWithItsBytes) {
    TempFolder dir;
    writeRaw(dir / "Task.dat", "<item><Currency/></item>");
    eng::LogCapture log;
    fs::path copy = eng::keepCopyOfFile(dir / "Task.dat", "not a task file");
    ASSERT_FALSE(copy.empty());
    // A kept copy uses the same naming as a file set aside, with the difference that the original
    // stays in place. One search therefore finds both kinds.
    EXPECT_EQ(setAsideFiles(dir, "Task.dat"), std::vector<fs::path>{copy});
    EXPECT_EQ(eng::readFile(copy), eng::readFile(dir / "Task.dat"));
    EXPECT_TRUE(log.contains("not a task file")) << logText(log);
    // The same bytes again keep no second copy; new bytes in the same second
    // get their own name.
    log.clear();
    // An unchanged file gives back the earlier copy and logs nothing, so a program that meets the
    // same bad file at each start does not fill the folder with copies.
    EXPECT_EQ(eng::keepCopyOfFile(dir / "Task.dat", "again"), copy);
    EXPECT_TRUE(log.lines().empty()) << logText(log);
    writeRaw(dir / "Task.dat", "<item><Other/></item>");
    fs::path second = eng::keepCopyOfFile(dir / "Task.dat", "again");
    EXPECT_NE(second, copy);
    EXPECT_EQ(setAsideFiles(dir, "Task.dat").size(), 2u);
}

TEST(SaveCare, ClaimingTheFolderRemovesOnlyTheTemporaryFilesOfCutWrites) {
    TempFolder dir;
    // Only names ending in ".tmp-", digits, a dash and digits are taken for leftovers of the
    // atomic writer. "notes.tmp-1" lacks the second number and "my.tmp-1-x" has a letter there, so
    // both may belong to someone else and stay.
    for (const char* name : {"Currency.dat.tmp-4242-0", "prefs.json.tmp-17-305", "Currency.dat", "prefs.json",
                             "Currency.dat.journal", "notes.tmp-1", "my.tmp-1-x", "Task.dat.corrupt-20240101-000000"})
        writeRaw(dir / name, "x");
    std::string error;
    auto lock = eng::SaveFolderLock::acquire(dir.path(), error);
    ASSERT_TRUE(lock) << error;
    std::set<std::string> left = dir.names();
    // The lock's own file is not part of what is being checked. erase does nothing if the name is
    // absent.
    left.erase(".lock");
    EXPECT_EQ(left, (std::set<std::string>{"Currency.dat", "prefs.json", "Currency.dat.journal", "notes.tmp-1",
                                           "my.tmp-1-x", "Task.dat.corrupt-20240101-000000"}));
}

TEST(SaveCare, ASecondGameOnTheSameFolderIsRefusedUntilTheFirstLetsGo) {
    TempFolder dir;
    std::string error;
    auto first = eng::SaveFolderLock::acquire(dir.path(), error);
    ASSERT_TRUE(first) << error;
    // Written after the first lock is held, because acquiring clears names of this form. The
    // second attempt must be refused before it reaches that cleaning, or it would delete a file
    // the first game is still writing.
    writeRaw(dir / "Currency.dat.tmp-1-1", "the first game's write under way");
    auto second = eng::SaveFolderLock::acquire(dir.path(), error);
    EXPECT_FALSE(second);
    EXPECT_NE(error.find("another copy of the game"), std::string::npos) << error;
    EXPECT_TRUE(fs::exists(dir / "Currency.dat.tmp-1-1")) << "the refused game touches nothing";
    // Destroying the lock object releases the folder, so the holder must keep it alive for as long
    // as it uses the saves.
    first.reset();
    EXPECT_TRUE(eng::SaveFolderLock::acquire(dir.path(), error)) << error;
}

TEST(SaveCare, AFailingFileIsReportedOnceUntilAWriteOfItSucceeds) {
    TempFolder dir;
    // The folder is left out on purpose: the writer does not create parent folders, so each flush
    // fails until the folder is made below.
    const fs::path folder = dir / "gone";
    eng::Prefs prefs(folder / "prefs.json");
    eng::LogCapture log;
    // Five failed saves in a row give one line. A game that saves often would otherwise repeat the
    // same warning over and over.
    for (int frame = 0; frame < 5; ++frame) {
        prefs.setInt("coins", frame);
        EXPECT_FALSE(prefs.flush());
    }
    EXPECT_EQ(log.lines().size(), 1u) << logText(log);
    fs::create_directories(folder);
    // The success both writes the pending value and ends the silence for this file, so the next
    // failure counts as news.
    EXPECT_TRUE(prefs.flush());
    fs::remove_all(folder);
    log.clear();
    prefs.setInt("coins", 9);
    EXPECT_FALSE(prefs.flush());
    // No new value is set before this second call. The failed flush left the store dirty, so it
    // tries again and fails again, but adds no second line.
    EXPECT_FALSE(prefs.flush());
    EXPECT_EQ(log.lines().size(), 1u) << "failing again is said again, once: " << logText(log);
}
