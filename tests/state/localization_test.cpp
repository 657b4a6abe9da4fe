// The language table on the real content and on small broken tables in a
// temporary content folder: lookup by key, fonts per language, Arabic digits,
// what a failed or unknown load leaves behind, the one manager kept for the run,
// the localized texts of a scene, the launch gate, and the shipped tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/text/text_engine.hpp"
#include "platform/ui/graphic.hpp"
#include "state/language_file.hpp"
#include "state/localization_manager.hpp"
#include "state/localized_text.hpp"
#include "state/register_localization.hpp"
#include "state_test_support.hpp"

using namespace fk;
using state_tests::savedIn;
using state_tests::TempFolder;

namespace {

// This scene belongs to the game's content and carries a LocalizationManager of its own, which is
// why start() finds one after loading it.
constexpr const char* SampleScene = "LanguageSample";
const std::string English = LanguageFile::English;
const std::string Arabic = LanguageFile::Arabic;
const std::string Chinese = LanguageFile::Chinese;

// Binary mode keeps the bytes as they are in the file. A file that cannot be opened gives an empty
// string, not an error, so the caller notices it only when the parse fails.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// An existing file is replaced as a whole, which the tests use to break a table and mend it again.
// The stream is closed when the statement ends, so the text is there for the next load.
void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The game's content, the sample scene and its manager.
class Localization : public ::testing::Test {
protected:
    // The scene loader creates components by their type names, so the types have to be registered
    // before the first scene is loaded.
    void SetUp() override { registerLocalizationTypes(); }

    // The manager belongs to the engine of this start, so a further call leaves references from
    // the earlier one dangling. The checks are EXPECT and not ASSERT because a fatal check needs a
    // function that returns void.
    LocalizationManager& start(const std::filesystem::path& folder) {
        // Without this reset the new driver would be built first and the old one destroyed only by
        // the assignment, so two would exist for a moment.
        driver_.reset();  // one engine at a time
        driver_ = std::make_unique<eng::TestDriver>(savedIn(folder));
        EXPECT_TRUE(driver_->loadScene(SampleScene));
        // Content errors of the sample scene fail the test here, where their text is seen, and not
        // later as a puzzling lookup result.
        for (const auto& e : driver_->engine().scenes().lastReport().errors) ADD_FAILURE() << e;
        LocalizationManager* manager = LocalizationManager::instance.get();
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
    eng::Prefs& prefs() { return driver_->engine().prefs(); }
    // Gives null both when the path leads nowhere and when the object has no text.
    eng::Text* text(const std::string& path) {
        eng::Object* o = driver_->find(path);
        return o ? o->get<eng::Text>() : nullptr;
    }

    // Members are destroyed in reverse order, so the driver goes before the folder it saves into.
    // Keep the folder declared first.
    TempFolder folder_;
    std::unique_ptr<eng::TestDriver> driver_;
};

struct LookupCase {
    const std::string* language;
    const char* key;
    bool isHeader;
    const char* shown;
    const char* font;
};

// A key that the table lacks is shown as itself, but still gets the digits and the font of the
// language. Headers turn bold in English and Arabic; Chinese uses "cjk" for headers and plain
// texts alike.
const LookupCase Lookups[] = {
    {&English, "Play", false, "Play", "sans"},
    {&English, "Level Complete", true, "Level Complete", "sans-bold"},
    {&English, "No such key", false, "No such key", "sans"},
    {&Arabic, "Play", false, "العب", "sans"},
    {&Arabic, "Level Complete", true, "اكتمل المستوى", "sans-bold"},
    // Digits of the table's texts and of missing keys come out as Eastern Arabic digits.
    {&Arabic, "Tip: Reach 150% of the target to earn three stars.", false,
     "نصيحة: اجمع ١٥٠% من الهدف لتحصل على ثلاث نجوم.", "sans"},
    {&Arabic, "Level 1234567890", false, "Level ١٢٣٤٥٦٧٨٩٠", "sans"},
    {&Chinese, "Play", false, "开始", "cjk"},
    {&Chinese, "Level Complete", true, "关卡完成", "cjk"},
    {&Chinese, "Tip: Reach 150% of the target to earn three stars.", false, "提示：达到目标的150%即可获得三颗星。",
     "cjk"},
    {&Chinese, "No such key", true, "No such key", "cjk"},
};

TEST_F(Localization, LooksTextsUpByKeyAndSetsTheFontOfTheLanguage) {
    LocalizationManager& manager = start(folder_.path());
    eng::Text& label = *text("/Canvas/Panel/Tip");
    for (const LookupCase& c : Lookups) {
        manager.LoadLocalizedText(*c.language);
        // A font that no case expects, so that a match below proves that this lookup set it and
        // not the one before.
        label.font = "mono";
        EXPECT_EQ(manager.GetLocalizedValue(c.key, &label, c.isHeader), c.shown) << *c.language << " " << c.key;
        EXPECT_EQ(label.font, c.font) << *c.language << " " << c.key;
    }
    // Without a text element the lookup still answers.
    EXPECT_EQ(manager.GetLocalizedValue("Next", nullptr, false), "下一步");
}

// With no stored language and an empty table, lookups still answer with the key and pick the
// English fonts. The scene's own title went through the same path, so the keys are readable
// English on purpose of use: they are what the player sees until a table is loaded.
TEST_F(Localization, BeforeTheFirstLoadEveryKeyIsShownAsItIs) {
    LocalizationManager& manager = start(folder_.path());
    EXPECT_FALSE(manager.GetIsReady());
    EXPECT_TRUE(manager.localizedText.empty());
    eng::Text& label = *text("/Canvas/Panel/Tip");
    EXPECT_EQ(manager.GetLocalizedValue("Play", &label, true), "Play");
    EXPECT_EQ(label.font, "sans-bold");
    EXPECT_EQ(driver_->find("/Canvas/Panel/Title")->get<eng::Text>()->text, "Level Complete");
}

TEST_F(Localization, TheStoredLanguageDecidesDigitsAndFontsNotTheLoadedTable) {
    LocalizationManager& manager = start(folder_.path());
    manager.LoadLocalizedText(English);
    eng::Text& label = *text("/Canvas/Panel/Tip");

    // Writing the preference by itself changes the language without loading its table, so the two
    // disagree. The answer below is then mixed: the words come from the English table and the
    // digits are Arabic. LoadLocalizedText keeps both in step.
    prefs().setString("Language", Arabic);
    EXPECT_EQ(manager.GetLocalizedValue("Tip: Reach 150% of the target to earn three stars.", &label, false),
              "Tip: Reach ١٥٠% of the target to earn three stars.");
    EXPECT_EQ(label.font, "sans");

    prefs().setString("Language", Chinese);
    EXPECT_EQ(manager.GetLocalizedValue("Play", &label, true), "Play");
    EXPECT_EQ(label.font, "cjk");
}

TEST_F(Localization, ALanguageSwitchStoresItsNameForTheNextRun) {
    {
        LocalizationManager& manager = start(folder_.path());
        manager.LoadLocalizedText(Arabic);
        EXPECT_TRUE(manager.GetIsReady());
        EXPECT_EQ(prefs().getString("Language"), Arabic);
        manager.LoadLocalizedText(Chinese);
        EXPECT_EQ(prefs().getString("Language"), Chinese);
        EXPECT_EQ(manager.localizedText.at("Coins"), "金币");
        driver_->step();
    }
    start(folder_.path());
    EXPECT_EQ(prefs().getString("Language"), Chinese);
}

TEST_F(Localization, ANameThatIsNoShippedTableLoadsEnglish) {
    LocalizationManager& manager = start(folder_.path());
    // The name has to match a shipped one exactly: folders, an added extension and a different
    // letter case are all refused, as is the empty name.
    for (const char* name : {"../x", "..", "", "localizedText_French", "/tmp/localizedText_Arabic",
                             "texts/localizedText_Arabic", "localizedText_Arabic.json", "localizedtext_arabic"}) {
        // Chinese is loaded anew for each name, so that finding English afterwards shows a real
        // fallback and not the result of the previous round.
        manager.LoadLocalizedText(Chinese);
        eng::LogCapture log;
        manager.LoadLocalizedText(name);
        EXPECT_EQ(prefs().getString("Language"), English) << name;
        EXPECT_EQ(manager.localizedText.at("Coins"), "Coins") << name;
        EXPECT_TRUE(log.contains("not a shipped table")) << name;
    }
}

TEST_F(Localization, ArabicTextsDrawInTheArabicFaceWithItsDigits) {
    LocalizationManager& manager = start(folder_.path());
    manager.LoadLocalizedText(Arabic);
    eng::Text& label = *text("/Canvas/Panel/Tip");
    std::string shown = manager.GetLocalizedValue("Tip: Reach 150% of the target to earn three stars.", &label, false);
    ASSERT_NE(shown.find("١٥٠"), std::string::npos);

    // The text engine takes every glyph of it from the Arabic face, digits included.
    eng::TextStyle asSet;
    asSet.font = label.font;
    // Without wrapping the text stays on one line, which the comparison of the first and last
    // glyph's x at the end needs.
    asSet.wrap = false;
    eng::TextStyle arabicFace = asSet;
    arabicFace.font = "arabic";
    eng::TextImage drawn = eng::renderText(shown, asSet, {0, 0});
    eng::TextImage reference = eng::renderText(shown, arabicFace, {0, 0});
    ASSERT_EQ(drawn.glyphs.size(), reference.glyphs.size());
    // An empty result would let the loop pass without comparing anything.
    ASSERT_GT(drawn.glyphs.size(), 20u);
    // Both drawings use the same text and style apart from the font name. A glyph taken from
    // another face would as a rule have a box of another size, so equal boxes stand for the same
    // face.
    for (size_t i = 0; i < drawn.glyphs.size(); ++i) {
        EXPECT_EQ(drawn.glyphs[i].box.w, reference.glyphs[i].box.w) << "glyph " << i;
        EXPECT_EQ(drawn.glyphs[i].box.h, reference.glyphs[i].box.h) << "glyph " << i;
    }
    // Right to left: the first letter in reading order is drawn right of the last one.
    EXPECT_GT(drawn.glyphs.front().box.x, drawn.glyphs.back().box.x);
}

TEST_F(Localization, SceneTextsFollowTheLanguageWhenTheSceneReloadsOrTheyStartAgain) {
    LocalizationManager& manager = start(folder_.path());
    manager.LoadLocalizedText(Arabic);
    // Loading a table does not touch texts that are already on screen. The reload builds the
    // scene's objects anew, and their LocalizedText components look up their keys as they start;
    // the manager with its Arabic table is kept through it.
    driver_->engine().scenes().reload();
    driver_->step(2);

    struct Expect {
        const char* path;
        const char* arabic;
        const char* chinese;
        const char* arabicFont;
    };
    // CoinsValue is a plain number: Arabic changes its digits, while Chinese leaves it as 1250.
    // Its font still follows the language.
    const Expect texts[] = {
        {"/Canvas/Panel/Title", "اكتمل المستوى", "关卡完成", "sans-bold"},
        {"/Canvas/Panel/CoinsLabel", "العملات", "金币", "sans"},
        {"/Canvas/Panel/CoinsValue", "١٢٥٠", "1250", "sans-bold"},
        {"/Canvas/Panel/NextButton/Label", "التالي", "下一步", "sans-bold"},
    };
    for (const Expect& e : texts) {
        // Looked up by path again, since the reload destroyed the text objects of the first load.
        eng::Text* t = text(e.path);
        ASSERT_NE(t, nullptr) << e.path;
        EXPECT_EQ(t->text, e.arabic) << e.path;
        EXPECT_EQ(t->font, e.arabicFont) << e.path;
    }

    // A screen that refreshes its own texts starts their LocalizedText again.
    manager.LoadLocalizedText(Chinese);
    for (const Expect& e : texts) {
        eng::Object* o = driver_->find(e.path);
        o->get<LocalizedText>()->start();
        EXPECT_EQ(text(e.path)->text, e.chinese) << e.path;
        EXPECT_EQ(text(e.path)->font, "cjk") << e.path;
    }
}

TEST_F(Localization, ASecondManagerRemovesItselfAndTheFirstKeepsItsTable) {
    LocalizationManager& first = start(folder_.path());
    first.LoadLocalizedText(Chinese);
    driver_->engine().scenes().reload();  // the sample scene carries a manager of its own
    driver_->step(2);

    // The address is compared, not only the count below: if the newer manager had replaced the
    // older one there would also be just one, but with the loaded table lost.
    EXPECT_EQ(LocalizationManager::instance.get(), &first);
    EXPECT_EQ(eng::findAll<LocalizationManager>(true).size(), 1u);
    EXPECT_EQ(first.localizedText.at("Play"), "开始");
    EXPECT_EQ(text("/Canvas/Panel/Title")->text, "关卡完成");
}

// ---- broken tables, in a content folder of their own ----

constexpr const char* GoodEnglish =
    R"({"items": [{"key": "Play", "value": "Play"}, {"key": "Coins", "value": "Coins"}]})";
// Both good tables hold the same two keys, so the tests can tell by a size of 2 that a table is
// whole and not mixed with a failed one.
constexpr const char* GoodChinese =
    R"({"items": [{"key": "Play", "value": "开始"}, {"key": "Coins", "value": "金币"}]})";
constexpr const char* ManagerScene =
    R"({"objects": [{"name": "Languages", "components": [{"type": "LocalizationManager"}]}]})";

// Only fonts.json is taken from the game's content. Scenes and tables are written here, so a
// shipped table cannot answer in place of a broken one. SetUp writes no Arabic table; a test that
// needs one, good or bad, writes it itself.
class BrokenTables : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::registerTestTypes();
        registerLocalizationTypes();
        std::filesystem::copy_file(std::filesystem::path(FK_SOURCE_CONTENT_DIR) / "fonts.json",
                                   content_.path() / "fonts.json");
        writeFile(content_.path() / "scenes" / "Languages.json", ManagerScene);
        writeTable(English, GoodEnglish);
        writeTable(Chinese, GoodChinese);
    }

    void writeTable(const std::string& name, const std::string& text) {
        writeFile(content_.path() / "texts" / (name + ".json"), text);
    }

    // The save folder lasts for the whole test, so preferences stored by one engine are read by
    // the next. A test that starts several engines has to remove a stored language if it wants a
    // first run.
    LocalizationManager& start() {
        driver_.reset();
        eng::DriverOptions o;
        o.contentDir = content_.path();
        o.saveDir = saves_.path();
        driver_ = std::make_unique<eng::TestDriver>(o);
        EXPECT_TRUE(driver_->loadScene("Languages"));
        EXPECT_NE(LocalizationManager::instance.get(), nullptr);
        return *LocalizationManager::instance;
    }
    eng::Prefs& prefs() { return driver_->engine().prefs(); }

    // Both folders are declared before the driver and so outlive it: the engine shuts down while
    // its content and saves are still there.
    TempFolder content_, saves_;
    std::unique_ptr<eng::TestDriver> driver_;
};

struct BrokenCase {
    const char* what;
    const char* text;  // nullptr: no file at all
};

// Most of these hold an Arabic value for "Play" that could be read if the loader took what it can.
// A table with one bad item must be refused as a whole, so that value must not show up in the
// lookups.
const BrokenCase Broken[] = {
    {"missing", nullptr},
    {"not JSON", R"({"items": [{"key": "Play", "value": "العب"})"},
    {"no items", R"({"entries": [{"key": "Play", "value": "العب"}]})"},
    {"items not a list", R"({"items": {"key": "Play", "value": "العب"}})"},
    {"a top-level list", R"([{"key": "Play", "value": "العب"}])"},
    {"a value that is no text", R"({"items": [{"key": "Play", "value": "العب"}, {"key": "Coins", "value": 5}]})"},
    {"an item without a key", R"({"items": [{"value": "العب"}]})"},
    {"a key given twice", R"({"items": [{"key": "Play", "value": "العب"}, {"key": "Play", "value": "ابدأ"}]})"},
};

TEST_F(BrokenTables, ATableThatFailsToLoadLeavesTheCurrentTableAndLanguage) {
    for (const BrokenCase& c : Broken) {
        // Clears the table of the previous round, without which the "missing" case would find a
        // file if it were moved down the list. Removing a file that does not exist is no error.
        std::filesystem::remove(content_.path() / "texts" / (Arabic + ".json"));
        if (c.text) writeTable(Arabic, c.text);
        LocalizationManager& manager = start();
        manager.LoadLocalizedText(Chinese);

        // The capture begins after the Chinese load, so that the line it is asked for comes from
        // the Arabic one.
        eng::LogCapture log;
        manager.LoadLocalizedText(Arabic);
        EXPECT_TRUE(log.contains("language table localizedText_Arabic")) << c.what;
        EXPECT_EQ(prefs().getString("Language"), Chinese) << c.what;
        // The failed load neither emptied the Chinese table nor added entries to it.
        EXPECT_EQ(manager.localizedText.size(), 2u) << c.what;
        EXPECT_EQ(manager.GetLocalizedValue("Play", nullptr, false), "开始") << c.what;
        driver_.reset();
    }
}

// The difference from the test before is that there is no table to fall back on. The failed load
// then goes on to English and stores English as the language, so the next run does not ask for the
// broken table again.
TEST_F(BrokenTables, WithNothingLoadedYetAFailedTableLoadsEnglish) {
    for (const BrokenCase& c : Broken) {
        std::filesystem::remove(content_.path() / "texts" / (Arabic + ".json"));
        if (c.text) writeTable(Arabic, c.text);
        LocalizationManager& manager = start();
        prefs().remove("Language");

        manager.LoadLocalizedText(Arabic);
        EXPECT_TRUE(manager.GetIsReady()) << c.what;
        EXPECT_EQ(prefs().getString("Language"), English) << c.what;
        EXPECT_EQ(manager.localizedText.count("Play"), 1u) << c.what;
        // A stored language is loaded as the manager starts; the next case
        // starts with none, as a first run does.
        prefs().remove("Language");
        driver_.reset();
    }
}

TEST_F(BrokenTables, WithEnglishBrokenTooNothingIsLoadedAndKeysShow) {
    writeTable(English, "not a table");
    writeTable(Arabic, "neither");
    LocalizationManager& manager = start();
    // No real language has this name, so finding it unchanged shows that a load which fails
    // altogether does not write the preference.
    prefs().setString("Language", "kept");

    manager.LoadLocalizedText(Arabic);
    EXPECT_FALSE(manager.GetIsReady());
    EXPECT_TRUE(manager.localizedText.empty());
    EXPECT_EQ(prefs().getString("Language"), "kept");
    EXPECT_EQ(manager.GetLocalizedValue("Play", nullptr, false), "Play");

    // Once English is mended, the next load goes through.
    writeTable(English, GoodEnglish);
    // The Arabic table is still broken, so the request reaches English through the fallback, and
    // it is English that gets stored.
    manager.LoadLocalizedText(Arabic);
    EXPECT_TRUE(manager.GetIsReady());
    EXPECT_EQ(prefs().getString("Language"), English);
}

// The scene has no manager, so the component has nothing to ask. It must leave the text as the
// scene set it and write a line that names the key.
TEST_F(BrokenTables, ALocalizedTextWithoutAManagerKeepsItsText) {
    writeFile(content_.path() / "scenes" / "Bare.json",
              R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
        "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "as set"},
                                                      {"type": "LocalizedText", "key": "Play"}]}]}]})");
    eng::DriverOptions o;
    o.contentDir = content_.path();
    o.saveDir = saves_.path();
    driver_ = std::make_unique<eng::TestDriver>(o);
    eng::LogCapture log;
    ASSERT_TRUE(driver_->loadScene("Bare"));
    driver_->step();
    EXPECT_EQ(LocalizationManager::instance.get(), nullptr);
    EXPECT_EQ(driver_->find("/Canvas/Label")->get<eng::Text>()->text, "as set");
    EXPECT_TRUE(log.contains("no language table for 'Play'"));
}

// ---- the launch gate ----

TEST_F(BrokenTables, TheLaunchGateWaitsFrameByFrameUntilATableIsLoaded) {
    writeFile(content_.path() / "scenes" / "Launch.json",
              R"({"objects": [{"name": "Languages", "components": [{"type": "LocalizationManager"}]},
                              {"name": "Gate", "components": [{"type": "StartupManager"}]}]})");
    // The gate's next scene has to exist in this small content folder, or the change could not be
    // seen to happen.
    writeFile(content_.path() / "scenes" / "MenuScreen.json", R"({"objects": [{"name": "Menu"}]})");
    eng::DriverOptions o;
    o.contentDir = content_.path();
    o.saveDir = saves_.path();
    driver_ = std::make_unique<eng::TestDriver>(o);
    ASSERT_TRUE(driver_->loadScene("Launch"));

    // Nothing is stored in the fresh save folder, so the manager loads no table by itself and the
    // gate has to hold however many frames pass.
    driver_->step(120);
    EXPECT_EQ(driver_->engine().scenes().activeName(), "Launch");

    LocalizationManager::instance->LoadLocalizedText(English);
    // The gate notices the loaded table on a frame and the change of scene follows, so two frames
    // are allowed for both.
    driver_->step(2);
    EXPECT_EQ(driver_->engine().scenes().activeName(), "MenuScreen");
    ASSERT_NE(LocalizationManager::instance.get(), nullptr);  // kept for the run
    EXPECT_TRUE(LocalizationManager::instance->GetIsReady());
}

// ---- the shipped tables ----

LocalizationData shipped(const std::string& name) {
    LocalizationData data;
    std::string error;
    std::filesystem::path p = std::filesystem::path(FK_SOURCE_CONTENT_DIR) / "texts" / (name + ".json");
    EXPECT_TRUE(LanguageFile::parse(readFile(p), data, error)) << name << ": " << error;
    return data;
}

// A set makes the comparison independent of the order of the items in the files.
std::set<std::string> keysOf(const LocalizationData& d) {
    std::set<std::string> keys;
    for (const auto& item : d.items) keys.insert(item.key);
    return keys;
}

// Every key a LocalizedText of a scene or template asks for.
void collectKeys(const eng::Json& node, std::set<std::string>& out) {
    // The search goes on into the values of a node whether or not it was a LocalizedText itself,
    // so components of nested children are found at any depth. A key that is not a string is
    // passed over.
    if (node.is_object()) {
        if (node.value("type", "") == "LocalizedText" && node.contains("key") && node["key"].is_string())
            out.insert(node["key"].get<std::string>());
        for (const auto& [name, child] : node.items()) collectKeys(child, out);
    } else if (node.is_array()) {
        for (const auto& child : node) collectKeys(child, out);
    }
}

// Only plain ASCII digits count: "1250" is a number, while "1.5", "-3" and the empty string are
// treated as texts that need an entry.
bool isNumber(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

TEST(ShippedLanguageTables, HoldTheSameKeysAndEveryKeyTheContentAsksFor) {
    const std::set<std::string> english = keysOf(shipped(English));
    // If all three tables were empty the comparisons below would hold, so the reference is checked
    // first.
    ASSERT_FALSE(english.empty());
    // Comparing whole sets catches both a key missing from the translation and one that English
    // does not have.
    EXPECT_EQ(keysOf(shipped(Arabic)), english);
    EXPECT_EQ(keysOf(shipped(Chinese)), english);

    std::set<std::string> asked;
    const std::filesystem::path content = FK_SOURCE_CONTENT_DIR;
    for (const char* folder : {"scenes", "templates"})
        for (const auto& entry : std::filesystem::directory_iterator(content / folder))
            if (entry.path().extension() == ".json") collectKeys(eng::Json::parse(readFile(entry.path())), asked);
    // Guards against a search that finds nothing, after which the loop below would pass without
    // testing a key.
    ASSERT_FALSE(asked.empty());
    for (const std::string& key : asked) {
        if (isNumber(key)) continue;  // numbers show as they are
        EXPECT_EQ(english.count(key), 1u) << "no text for \"" << key << "\"";
    }
}

// A text in the wrong script means a table was filled with another language.
bool hasCodePointIn(const std::string& utf8, char32_t first, char32_t last) {
    // Decodes one code point per round and expects well-formed UTF-8. The first byte gives the
    // length n, and 0x7F >> n keeps its payload bits; each further byte adds six. For E5 BC 80, n
    // is 3 and the value grows from 5 to 0x17C to 0x5F00, which lies between 0x4E00 and 0x9FFF.
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        // The second condition stops at the end of the string if the last character is cut short.
        for (int k = 1; k < n && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (cp >= first && cp <= last) return true;
        i += static_cast<size_t>(n);
    }
    return false;
}

// One character of the script is enough, so digits, punctuation and Latin words may stand beside
// it. A value with no such character at all fails, even if it is only a number.
TEST(ShippedLanguageTables, EachTableIsWrittenInItsOwnScript) {
    for (const auto& item : shipped(Arabic).items)
        EXPECT_TRUE(hasCodePointIn(item.value, 0x0600, 0x06FF)) << item.key << ": " << item.value;
    for (const auto& item : shipped(Chinese).items)
        EXPECT_TRUE(hasCodePointIn(item.value, 0x4E00, 0x9FFF)) << item.key << ": " << item.value;
}

}  // namespace
