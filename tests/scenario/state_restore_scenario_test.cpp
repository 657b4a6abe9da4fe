// A player restores saved states from the globe's settings pop-up against a
// real state server on 127.0.0.1 (its address set in the link settings): every
// kind of save file comes back whole and its owner reads it; a bad code, a
// missing file, a wrong root, bad values, a dropped connection and no network
// each say so in the status line and leave the save files as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/net/reachability.hpp"
#include "platform/storage/atomic_file.hpp"
#include "shell/globe_fixture.hpp"
#include "shell/redeem_code_manager.hpp"
#include "shell/state_file_check.hpp"
#include "state/my_constants.hpp"
#include "state/currency_controller.hpp"
#include "state/selection_files_controller.hpp"
#include "support/test_http_server.hpp"

using namespace shell_tests;
namespace fs = std::filesystem;
using Restore = fk::RedeemCodeManager;
using testing_support::HttpRule;

namespace {

// A folder with one saved state of each kind; the tests read its bytes and put them on the server
// as the states to restore.
const fs::path Fixture = fs::path(FK_TEST_CONTENT_DIR) / "saves" / "ProgressInAllWorlds";
constexpr const char* Panel = "/Canvas/SettingPopup/Panel/Restore";

// Binary mode keeps line ends as they are, so the results can be compared byte for byte. A file
// that is missing reads as an empty string, so a test for which absence matters asks for existence
// first.
std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two folders are at work: folder_ holds the game's own saves, served_ is the root of the local
// server. A restore carries bytes from the second to the first, and the tests compare both ends.
class StateRestoreScenario : public GlobeFixture {
protected:
    void SetUp() override {
        GlobeFixture::SetUp();
        // An ofstream creates no directories, so this path must exist before the first serve().
        fs::create_directories(served_.path() / "Brothwick" / "GameStates");
        server_ = std::make_unique<testing_support::TestHttpServer>(served_.path());
    }
    void TearDown() override {
        // The server stops before the base fixture is taken down and while the folder it serves
        // from still exists.
        server_.reset();
        GlobeFixture::TearDown();
    }
    // A state on the server under the code's own name.
    void serve(const std::string& code, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before the game can ask for it.
        std::ofstream(served_.path() / "Brothwick" / "GameStates" / (code + ".dat"), std::ios::binary) << bytes;
    }
    // The globe with a wallet of 1000 coins, the state server configured and the settings pop-up open.
    void openSettings(bool configured = true) {
        walletAt(3, 1000);
        // The address is written before the scene opens. Without it the panel's path starts from
        // Restore::NoStateServer instead.
        if (configured) writeLinks("{\"StateServer\": \"" + server_->baseUrl() + "\"}");
        open(GlobeScene);
        // A failed ASSERT leaves this helper but not the test that called it, so later failures in
        // the same test may merely follow from this one.
        ASSERT_TRUE(driver().tap("/Canvas/Buttons/SettingsButton"));
        driver().step(30);
        ASSERT_TRUE(active(Panel));
    }
    Restore& panel() { return *driver().find(Panel)->get<Restore>(); }
    std::string status() { return panel().ShowText->text; }
    // The submit button doubles as the busy sign: it is not interactable while a code is being
    // handled.
    bool offered() { return panel().submit->interactable; }
    // One frame runs after the tap, so the caller sees the input cleared and the button already
    // busy, or the complaint about a space, which comes without delay.
    void submit(const std::string& code) {
        panel().input->setText(code);
        ASSERT_TRUE(driver().tap(std::string(Panel) + "/Submit"));
        driver().step();
    }
    // Frames (with a moment of real time each, for the server) until the status line changes.
    std::string outcome() {
        // The status line must be blank on entry, or the previous code's message is returned at
        // once; that is why the tests let more than two seconds pass between codes. If nothing
        // appears within the limit, the blank text itself is returned.
        stepUntil([this] { return status() != Restore::BLANK_MSG; }, 6000);
        return status();
    }
    std::string saved(const std::string& name) { return fileText(folder_.path() / name); }

    // Members are destroyed in reverse order, so the folder must stay declared before the server
    // that reads from it.
    state_tests::TempFolder served_;
    std::unique_ptr<testing_support::TestHttpServer> server_;
};

TEST_F(StateRestoreScenario, EachKindOfSaveFileIsRestoredWholeAndItsOldStateKept) {
    // The first column is the part of the code that picks the save file, the second the file it is
    // written to. They share a name except for "C", which stands for Currency.dat.
    const char* parts[][2] = {
        {"C", "Currency.dat"},
        {"GamePlayData", "GamePlayData.dat"},
        {"GamePlayStatus", "GamePlayStatus.dat"},
        {"Achivements", "Achivements.dat"},
        {"Task", "Task.dat"},
        {"StoreData", "StoreData.dat"},
        {"DovaRureKitchenInteriorStore", "DovaRureKitchenInteriorStore.dat"},
    };
    openSettings();
    for (const auto& [part, file] : parts) {
        SCOPED_TRACE(file);
        // For the first row this gives Zq81-C-week3, served as Zq81-C-week3.dat and restored into
        // Currency.dat. The text after the second dash does not affect which file is chosen.
        const std::string code = std::string("Zq81-") + part + "-week3";
        const std::string state = fileText(Fixture / file);
        serve(code, state);
        // Empty when the game has not written this file yet; the backup is then not checked.
        const std::string before = fs::exists(folder_.path() / file) ? saved(file) : std::string();
        server_->clearLog();

        submit(code);
        EXPECT_FALSE(offered()) << "busy while the code is handled";
        EXPECT_EQ(outcome(), Restore::FILE_DOWNLOADED);
        EXPECT_EQ(saved(file), state) << "written byte for byte";
        if (!before.empty()) {
            EXPECT_EQ(saved(std::string(file) + Restore::BackupSuffix), before);
        }
        // The log was cleared for this code, so the comparison covers the exact requests and their
        // order: HEAD asks whether the state is there, GET fetches it.
        EXPECT_EQ(server_->requests(),
                  (std::vector<std::string>{"HEAD /Brothwick/GameStates/" + code + ".dat",
                                            "GET /Brothwick/GameStates/" + code + ".dat"}));
        // Outlasts the two seconds of the message. The next round needs a blank line and a usable
        // button.
        driver().advance(2.1);
        EXPECT_EQ(status(), Restore::BLANK_MSG);
        EXPECT_TRUE(offered());
    }

    // The owners read the restored states when their screen loads again.
    ASSERT_TRUE(load(GlobeScene));
    driver().step(3);
    // openSettings() gave the wallet 1000 coins, so 48250 can come only from the restored file.
    EXPECT_EQ(fk::CurrencyController::_currencyController->totalcurrency, 48250);
    EXPECT_EQ(text("/Canvas/TopBar/TotalCoins"), "48250");
    EXPECT_EQ(fk::SelectionFilesController::_selectionfilecontroller->status[3], "BOUGHT");
    for (const auto& entry : fs::directory_iterator(folder_.path()))
        EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos)
            << "no owner found the restored file strange: " << entry.path();
}

// Guards the check against being stricter than the game's own output, which would make it turn
// down genuine states.
TEST_F(StateRestoreScenario, TheFilesTheGameWritesItselfPassTheCheck) {
    // A Burger store screen (kitchen and decor files) and the globe write every kind.
    fk::MyConstants::CurrentWorld = "City1";
    walletAt(3, 1000);
    open("City1Store");
    driver().advance(2);
    ASSERT_TRUE(load(GlobeScene));
    driver().advance(2);
    for (const char* file : {"Currency.dat", "GamePlayData.dat", "GamePlayStatus.dat", "Achivements.dat", "Task.dat",
                             "StoreData.dat", "DovaRureKitchenInteriorStore.dat"}) {
        SCOPED_TRACE(file);
        // Stops here for a missing file, which would otherwise reach the check as an empty string.
        ASSERT_TRUE(fs::exists(folder_.path() / file));
        std::string why;
        EXPECT_TRUE(fk::StateFileCheck::check(file, saved(file), why)) << why;
    }
}

// Time adds up from the submit: blank at 0.15 s, the message at 0.25 s, still there at 2.15 s and
// gone at 2.3 s. The pause before the message lets a player see that a repeated error is a new
// answer.
TEST_F(StateRestoreScenario, EveryTimedMessageShowsAfterTheInputClearsForTwoSeconds) {
    openSettings();
    submit("nodash");
    EXPECT_EQ(panel().input->text, "") << "the input clears at once";
    driver().advance(0.15);
    EXPECT_EQ(status(), Restore::BLANK_MSG);
    driver().advance(0.1);
    EXPECT_EQ(status(), Restore::NO_FILE_EXISTS);
    driver().advance(1.9);
    EXPECT_EQ(status(), Restore::NO_FILE_EXISTS);
    driver().advance(0.15);
    EXPECT_EQ(status(), Restore::BLANK_MSG);
    EXPECT_TRUE(offered());
}

TEST_F(StateRestoreScenario, BadCodesAndBadFilesSayWrongCodeAndWriteNothing) {
    // A well-formed wallet, used twice below: unchanged under a code for GamePlayData, where its
    // kind is wrong, and as a copy with 999999 replaced by -40, where its value is.
    const std::string wallet = "<item><Currency TargetExperienceLevel=\"50\" TotalCurrency=\"999999\" TotalGems=\"99\" "
                               "CurrentExperienceLevel=\"30\"/></item>";
    struct Case {
        const char* what;
        const char* code;
        std::string served;   // empty: nothing on the server
        // Tells how far a code got: 0 when it is refused before the network is used, 1 when HEAD
        // finds no file, 2 when the state was fetched and its content refused.
        size_t requests;      // requests the server saw
    };
    const Case cases[] = {
        {"a code without the separator", "Zq81C", "", 0},
        {"an empty file part", "Zq81-", "", 0},
        {"a file part that names no save file", "Zq81-Prefs", "", 0},
        {"a code with a path in it", "Zq81-C/../../x", "", 0},
        {"an empty code", "", "", 0},
        {"no such file on the server", "Zq81-C", "", 1},
        {"a page that is no save document", "Zq81-C-page", "<html><body>Sorry</body></html>", 2},
        {"a wrong root", "Zq81-C-root", "<save><Currency TotalCurrency=\"5\"/></save>", 2},
        {"the wrong kind of file", "Zq81-GamePlayData", wallet, 2},
        {"bad values", "Zq81-C-neg", std::string(wallet).replace(wallet.find("999999"), 6, "-40"), 2},
    };
    openSettings();
    const std::string before = saved("Currency.dat");
    // A missing file counts as empty text, so a progress file that a bad code creates with content
    // shows up as a difference.
    const std::string progress = fs::exists(folder_.path() / "GamePlayData.dat") ? saved("GamePlayData.dat") : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.served.empty()) serve(c.code, c.served);
        server_->clearLog();
        submit(c.code);
        EXPECT_EQ(outcome(), Restore::NO_FILE_EXISTS);
        // All these cases end in the same message, so the request count is what tells the stages
        // of refusal apart.
        EXPECT_EQ(server_->requests().size(), c.requests);
        EXPECT_EQ(saved("Currency.dat"), before);
        EXPECT_EQ(fs::exists(folder_.path() / "GamePlayData.dat") ? saved("GamePlayData.dat") : "", progress);
        // The backup belongs to a successful write; a refused state must not leave one.
        EXPECT_FALSE(fs::exists(folder_.path() / (std::string("Currency.dat") + Restore::BackupSuffix)));
        driver().advance(2.3);
    }

    // A space anywhere: said at once, nothing asked, and it stays until the next code.
    server_->clearLog();
    submit("Zq81-C ");
    EXPECT_EQ(status(), Restore::SPACE_FOUND);
    EXPECT_TRUE(offered());
    // Longer than the two seconds after which a timed message would have gone.
    driver().advance(3);
    EXPECT_EQ(status(), Restore::SPACE_FOUND);
    EXPECT_TRUE(server_->requests().empty());
}

TEST_F(StateRestoreScenario, WithoutANetworkNothingIsAskedAndALostConnectionWritesNothing) {
    openSettings();
    const std::string before = saved("Currency.dat");
    serve("Zq81-C", fileText(Fixture / "Currency.dat"));

    // Offline: the network is tested before the code.
    eng::setReachabilityOverride(false);
    // Online, "nodash" would give NO_FILE_EXISTS. Getting the network message for it too shows
    // which test comes first.
    for (const char* code : {"Zq81-C", "nodash"}) {
        SCOPED_TRACE(code);
        submit(code);
        EXPECT_EQ(outcome(), Restore::NO_INTERNET_CONNECTION);
        driver().advance(2.3);
    }
    EXPECT_TRUE(server_->requests().empty());

    // The connection goes while the state is coming in: the download is dropped.
    eng::setReachabilityOverride(true);
    // Slows the answer so that there is time to drop the network while the body is on its way.
    server_->setRule("Brothwick/GameStates/Zq81-C.dat", HttpRule::throttled(20));
    submit("Zq81-C");
    // The second request is the GET, so the download has begun. The log was empty before this
    // code, which makes the count exact.
    ASSERT_TRUE(stepUntil([this] { return server_->requestCount("Brothwick/GameStates/Zq81-C.dat") == 2; }, 6000));
    eng::setReachabilityOverride(false);
    EXPECT_EQ(outcome(), Restore::NO_INTERNET_CONNECTION);
    eng::setReachabilityOverride(true);
    EXPECT_EQ(saved("Currency.dat"), before);

    // An answer cut short on the second request is no restore either.
    driver().advance(2.3);
    server_->setRule("Brothwick/GameStates/Zq81-C.dat", HttpRule::cut(20));
    submit("Zq81-C");
    const std::string cut = outcome();
    // Which message a cut answer gives is left open; success is ruled out, and so is a changed
    // wallet.
    EXPECT_NE(cut, Restore::FILE_DOWNLOADED);
    EXPECT_EQ(saved("Currency.dat"), before);
}

TEST_F(StateRestoreScenario, AFailedWriteIsNeverReportedAsARestore) {
    openSettings();
    const std::string before = saved("Currency.dat");
    serve("Zq81-C", fileText(Fixture / "Currency.dat"));
    // The state downloads normally and the failure comes at the rename, the step that would put
    // the new file in place of the old one.
    eng::injectAtomicWriteFault(eng::AtomicWriteFault::Rename);
    submit("Zq81-C");
    bool downloaded = false;
    // outcome() does not fit here, as the status line is expected to stay blank. Each frame is
    // sampled instead, because a success message would vanish again after two seconds. The short
    // sleeps give the server real time to answer.
    for (int i = 0; i < 400; ++i) {
        driver().step();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        downloaded = downloaded || status() == Restore::FILE_DOWNLOADED;
    }
    // Taken back so that the fault cannot reach a later write.
    eng::injectAtomicWriteFault(eng::AtomicWriteFault::None);
    EXPECT_FALSE(downloaded);
    EXPECT_EQ(status(), Restore::BLANK_MSG);
    EXPECT_EQ(saved("Currency.dat"), before);
    EXPECT_TRUE(offered());
}

TEST_F(StateRestoreScenario, WithoutAConfiguredServerNothingIsFetched) {
    // The state does exist on the server, so an empty request log is due to the missing address
    // and not to a missing file.
    serve("Zq81-C", fileText(Fixture / "Currency.dat"));
    openSettings(false);
    EXPECT_EQ(panel().path, std::string(Restore::NoStateServer) + Restore::StatesFolder);
    submit("Zq81-C");
    EXPECT_EQ(outcome(), Restore::NO_FILE_EXISTS);
    EXPECT_TRUE(server_->requests().empty());
}

TEST_F(StateRestoreScenario, ClosingThePopUpMidDownloadOffersThePanelAgain) {
    openSettings();
    const std::string before = saved("Currency.dat");
    serve("Zq81-C", fileText(Fixture / "Currency.dat"));
    // Holds the answer back in real time, so the pop-up closes while the request is still open.
    server_->setRule("", HttpRule::delayed(std::chrono::milliseconds(800)));
    submit("Zq81-C");
    EXPECT_FALSE(offered());
    ASSERT_TRUE(driver().tap("/Canvas/SettingPopup/Panel/CloseButton"));
    driver().step(30);
    EXPECT_TRUE(offered());
    // 1200 ms outlasts the 800 ms delay, so a late answer has had time to arrive; the frames after
    // it give the game the chance to act on it, and the wallet must still be unchanged.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    driver().step(10);
    EXPECT_EQ(saved("Currency.dat"), before);
}

}  // namespace
