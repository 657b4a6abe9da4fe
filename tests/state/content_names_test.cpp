// What the content check asks of the game's own content: save-file names that
// stay in the save folder, and text tables that parse and agree on their keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/content_check.hpp"
#include "platform/core/log.hpp"
#include "state/currency_controller.hpp"
#include "state_test_support.hpp"

using namespace fk;
using state_tests::TempFolder;

namespace {

// The parent folders are made first because an ofstream creates a file but not its folders. The
// stream is a temporary, so it is closed at the end of the statement and the text is on disk
// before the check reads it.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The fragments must all be found in one and the same error line; hits spread over several lines
// do not count. Their order within the line does not matter.
bool anyLine(const eng::ContentReport& r, std::initializer_list<const char*> fragments) {
    for (const auto& e : r.errors) {
        bool all = true;
        for (const char* f : fragments) all = all && e.find(f) != std::string::npos;
        if (all) return true;
    }
    return false;
}

TEST(ContentNames, ASaveFileNameThatLeavesTheSaveFolderIsAContentError) {
    state_tests::ConstantsGuard constants;
    TempFolder content, saves;
    writeFile(content.path() / "scenes" / "build.json", R"({"scenes": ["Wallets"]})");
    writeFile(content.path() / "scenes" / "Wallets.json",
              R"({"objects": [{"name": "Up", "components": [{"type": "CurrencyController", "Filename": "../escape.dat"}]},
                              {"name": "Abs", "components": [{"type": "CurrencyController", "Filename": "/tmp/fk-abs.dat"}]},
                              {"name": "Plain", "components": [{"type": "CurrencyController", "Filename": "Wallet2.dat"}]}]})");
    eng::DriverOptions o = testing_support::gameContent();
    o.contentDir = content.path();
    // The save folder sits one level below the temporary folder, so "../escape.dat" would land at
    // saves.path() / "escape.dat", which is where the test looks for it later.
    o.saveDir = saves.path() / "save";
    eng::TestDriver d(o);
    eng::ContentReport r = d.engine().scenes().checkScene("Wallets");
    EXPECT_TRUE(anyLine(r, {"scenes/Wallets.json", "object /Up", "field Filename", "'../escape.dat'", "plain file name"}));
    EXPECT_TRUE(anyLine(r, {"object /Abs", "field Filename", "plain file name"}));
    // The exact count shows that the third object, with the plain name "Wallet2.dat", adds no
    // error of its own.
    EXPECT_EQ(r.errors.size(), 2u);

    eng::LogCapture log;
    // The same scene is loaded although the check found errors in it, to see that the two names
    // are also refused when the components run.
    ASSERT_TRUE(d.loadScene("Wallets"));
    d.step(2);
    EXPECT_EQ(d.find("/Up")->get<CurrencyController>()->Filename, "Currency.dat") << "the default stays";
    EXPECT_FALSE(std::filesystem::exists(saves.path() / "escape.dat"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/fk-abs.dat"));
    EXPECT_TRUE(std::filesystem::exists(saves.path() / "save" / "Wallet2.dat"));
}

TEST(ContentNames, TheTextTablesMustParseAndHoldTheSameKeys) {
    TempFolder content;
    writeFile(content.path() / "scenes" / "build.json", R"({"scenes": []})");
    writeFile(content.path() / "texts" / "localizedText_en.json",
              R"({"items": [{"key": "PLAY", "value": "Play"}, {"key": "QUIT", "value": "Quit"}]})");
    writeFile(content.path() / "texts" / "localizedText_Arabic.json",
              R"({"items": [{"key": "PLAY", "value": "a"}, {"key": "PLAY", "value": "b"}]})");
    writeFile(content.path() / "texts" / "localizedText_Chinese.json", R"({"items": [{"key": "PLAY", "value": "c"}]})");
    eng::DriverOptions o = testing_support::gameContent();
    o.contentDir = content.path();
    eng::TestDriver d(o);
    eng::ContentReport r = eng::checkAllContent(d.engine());
    // The Arabic table lacks QUIT as well, but only its repeated PLAY is asked for here; the
    // missing key is tested on the Chinese table.
    EXPECT_TRUE(anyLine(r, {"texts/localizedText_Arabic.json", "\"PLAY\" is given twice"}));
    EXPECT_TRUE(anyLine(r, {"texts/localizedText_Chinese.json", "no text for the key \"QUIT\""}));
    EXPECT_FALSE(anyLine(r, {"texts/localizedText_en.json"}));

    // The list is cut off in the middle. The same engine runs the check again, so it has to read
    // the table from disk anew to see the change.
    writeFile(content.path() / "texts" / "localizedText_en.json", R"({"items": [)");
    EXPECT_TRUE(anyLine(eng::checkAllContent(d.engine()), {"texts/localizedText_en.json", "not valid JSON"}));
}

}  // namespace
