// The world loaders on the real globe screen, downloading the build's own
// world packages from the real test server on 127.0.0.1 into the package
// cache of a save folder that outlives each launch: the download with its
// progress, the offline replay from the cache, the manifest and version
// checks, failed and damaged downloads, two routines at once, packages that
// fail the content check or carry a damaged picture, refused addresses,
// entering a world whose package is not loaded, and a world's own templates
// and pictures that exist only while its package is mounted.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "globe_fixture.hpp"
#include "platform/core/content_package.hpp"
#include "platform/core/log.hpp"
#include "platform/net/http.hpp"
#include "platform/storage/atomic_file.hpp"
#include "platform/ui/controls.hpp"
#include "shell/assets_loading_script.hpp"
#include "shell/selection_data_manager.hpp"
#include "state/app_constants.hpp"
#include "support/test_http_server.hpp"

namespace shell_tests {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using fk::APPCONSTANTS;
using testing_support::HttpRule;

constexpr const char* Sports = "/Canvas/Downloads/SportsDownload";
constexpr const char* Bakery = "/Canvas/Downloads/BakeryDownload";
constexpr const char* Gourmet = "/Canvas/Downloads/GourmetDownload";
// One name with several uses: the package's file on the server, its entry in the manifest, the
// pref that marks it as downloaded and the end of the pref that stores its hash.
constexpr const char* SportsKey = "SportsWorldPack";

// The loaders keep their mounted package in static members that outlive a launch. Unless they are
// cleared, the next launch starts with the worlds of the last one still mounted.
void resetLoadedWorlds() {
    fk::AssetsLoadingScript::assetBundle.reset();
    fk::AssetsLoadingScriptBakery::assetBundlebakery.reset();
    fk::AssetLoadingScriptSports::assetBundlesports.reset();
    fk::AssetsLoadingScriptSteak::assetBundleSteak.reset();
}

// Each test has its own copy of the packages, a real local server over that copy and a save folder
// that several launches share. A typical test launches, taps a download row, steps frames until
// the row settles, and then compares the screen, the prefs, the cache and the server's request
// log.
class WorldDownload : public GlobeFixture {
protected:
    // The tests rewrite packages and manifest, so they serve a copy and leave the build's own
    // folder alone. Process id and test name keep tests that run at the same time apart.
    void SetUp() override {
        GlobeFixture::SetUp();
        served_ = fs::temp_directory_path() / ("fk_served_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left; the copy needs a
        // fresh target.
        fs::remove_all(served_);
        fs::copy(fs::path(FK_GENERATED_DIR) / "packages", served_);
        server_ = std::make_unique<testing_support::TestHttpServer>(served_);
        // The address is a static shared by the whole test program, so it is put back in TearDown.
        // One test also uses the kept value as the default address.
        savedUrl_ = APPCONSTANTS::SERVER_URL;
        APPCONSTANTS::SERVER_URL = server_->baseUrl();
        resetLoadedWorlds();
        // All four worlds count as bought, so that what a row offers depends only on its download
        // state.
        writeSave("GamePlayStatus.dat",
                  "<item><StatusData Status=\"BOUGHT\"/><StatusData Status=\"BOUGHT\"/>"
                  "<StatusData Status=\"BOUGHT\"/><StatusData Status=\"BOUGHT\"/></item>");
    }
    // Packages are released before the base class tears down, and the server goes only after that,
    // so a request still running doesn't lose its server halfway.
    void TearDown() override {
        resetLoadedWorlds();
        GlobeFixture::TearDown();
        APPCONSTANTS::SERVER_URL = savedUrl_;
        server_.reset();
        fs::remove_all(served_);
    }

    // A launch without the packages mounted beforehand: only the loaders mount them.
    void launchBare(int downloadedFlag = 0) {
        // The old launch has to end before the new one starts on the same save folder.
        driver_.reset();
        eng::DriverOptions o = state_tests::savedIn(folder_.path());
        o.packagesDir.clear();
        driver_ = std::make_unique<eng::TestDriver>(o);
        answered(prefs());
        prefs().setInt("SelectionTutorialDone", 1);
        // A negative flag leaves the pref as the last launch saved it, which is how a test acts as
        // a returning player. 0 means never downloaded, 1 downloaded before.
        if (downloadedFlag >= 0) prefs().setInt(SportsKey, downloadedFlag);
    }
    // Goes straight to the globe, without the loading overlay. A failed ASSERT in here leaves only
    // this helper, so the calling test carries on.
    void openGlobe(int downloadedFlag = 0) {
        launchBare(downloadedFlag);
        ASSERT_TRUE(load(GlobeScene));
    }
    // Through the splash and the main menu, so the loading overlay is there. The
    // splash holds the game while there is no network, so `offline` takes effect
    // only once the main menu shows.
    void openGlobeThroughSplash(int downloadedFlag = 0, bool offline = false) {
        launchBare(downloadedFlag);
        // The splash waits for a network, so it is switched on here even if an earlier launch had
        // turned it off.
        eng::setReachabilityOverride(true);
        ASSERT_TRUE(load(SplashScene));
        ASSERT_TRUE(stepUntil([this] { return activeScene() == MenuScene; }));
        if (offline) eng::setReachabilityOverride(false);
        ASSERT_TRUE(load(GlobeScene));
    }

    // Steps frames in real time (the requests run on their own threads) until the condition holds.
    bool settle(const std::function<bool()>& condition, std::chrono::milliseconds limit = 15s) {
        // The condition is looked at before the clock, so one that already holds returns at once
        // without a frame. The short sleep gives the request threads time to run; the frames then
        // pick up their results.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            driver().step();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // The condition never holds, so this runs for the full time and its false result means
    // nothing. It is used to give something unwanted the chance to happen before the test checks
    // that it did not.
    void stepFor(std::chrono::milliseconds time) {
        settle([] { return false; }, time);
    }

    std::string status(const std::string& row) { return text(row + "/Status"); }
    // Looks at the button's own switches only, not at whether its parents are shown. The row must
    // exist, as the lookup is not checked.
    bool downloadOffered(const std::string& row) {
        auto* b = driver().find(row + "/DownloadButton")->get<eng::Button>();
        return b->interactable && b->object().activeSelf();
    }
    // A finished row shows its play button and has cleared its message; a row that failed keeps a
    // text or never shows the button.
    bool ready(const std::string& row) { return active(row + "/Play") && status(row).empty(); }
    void tapDownload(const std::string& row) { driver().find(row + "/DownloadButton")->get<eng::Button>()->click(); }
    std::string storedHash() { return prefs().getString(std::string("AssetBundleHash") + SportsKey, ""); }
    // Computed from the file as it is now, so after a publish it gives the new version's hash. The
    // file must be there, because the read is dereferenced unchecked.
    std::string servedHash(const std::string& name = SportsKey) {
        return eng::ContentHash::of(*eng::readFile(served_ / name)).text();
    }
    // The scene comes only with the Sports package, so its presence tells whether that package is
    // mounted.
    bool sportsLoadable() { return engine().scenes().sceneExists("City2Store"); }
    // With the error code a missing folder counts as 0 files instead of throwing, which covers a
    // launch that never cached anything.
    size_t cachedFiles() {
        size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder_.path() / "PackageCache", ec)) n += e.is_regular_file();
        return n;
    }

    // Downloads the Sports world once, on a launch of its own.
    void downloadSports() {
        // Leaves behind what a returning player has: the downloaded flag, the stored hash and the
        // cached file.
        openGlobe(0);
        tapDownload(Sports);
        ASSERT_TRUE(settle([this] { return ready(Sports); })) << status(Sports);
        // The requests of this first download are dropped, so a test that follows counts only its
        // own.
        server_->clearLog();
    }

    // Puts a new copy of a package on the server (its scenes as given, its
    // templates and pictures as served, `damage` applied to the pictures) and
    // names its hash in the manifest.
    void publish(const std::string& name, const std::map<std::string, std::string>& scenes,
                 const std::function<void(std::map<std::string, std::string>&)>& damage = {}) {
        // Everything is read from the file currently served, so a second publish builds on the
        // first. A caller that wants an undamaged start must put the good copy back beforehand.
        std::string error;
        auto served = eng::ContentPackage::parse(*eng::readFile(served_ / name), error);
        ASSERT_TRUE(served) << error;
        // A copy, which the damage function may change without touching the parsed package.
        auto pictures = served->pictures();
        if (damage) damage(pictures);
        const std::string bytes = eng::ContentPackage::write(name, scenes, {}, served->templates(), pictures);
        // The temporary stream closes at the end of the statement, so the package is complete on
        // disk before the manifest names its hash.
        std::ofstream(served_ / name, std::ios::binary) << bytes;
        nlohmann::json manifest = nlohmann::json::parse(manifestAsset());
        // With the hash of the new bytes in the manifest, the download passes the hash comparison
        // and gets as far as the content check. Without this line each published package would be
        // refused earlier, for a different reason.
        manifest["packages"][name] = eng::ContentHash::of(bytes).text();
        writeManifest(manifest.dump());
    }
    // The manifest is itself a package, with its JSON stored as an asset. The served file must be
    // present and valid, since neither step is checked here.
    std::string manifestAsset() {
        std::string error;
        auto package = eng::ContentPackage::parse(*eng::readFile(served_ / "AssetBundles"), error);
        return *package->asset("AssetBundleManifest");
    }
    void writeManifest(const std::string& asset) {
        std::ofstream(served_ / "AssetBundles", std::ios::binary)
            << eng::ContentPackage::write("AssetBundles", {}, {{"AssetBundleManifest", asset}});
    }
    // The served Sports package's scenes, with one changed a little (a new version).
    std::map<std::string, std::string> sportsScenesChanged() {
        std::string error;
        auto package = eng::ContentPackage::parse(*eng::readFile(served_ / SportsKey), error);
        auto scenes = package->scenes();
        // A trailing line break means nothing to JSON but changes the bytes and so the hash: a new
        // version with the same behaviour.
        scenes["City2Store"] += "\n";
        return scenes;
    }

    fs::path served_;
    std::unique_ptr<testing_support::TestHttpServer> server_;
    std::string savedUrl_;
};

// Three stages in one save folder: a first download with visible progress, playing the world, and
// a second launch offline. The second launch passes -1 to keep the saved flag and must get
// everything from the cache.
TEST_F(WorldDownload, APersonDownloadsAWorldPlaysItQuitsAndPlaysItAgainOffline) {
    openGlobeThroughSplash(0);
    // Never downloaded: the button is offered and the world's scenes are not there.
    EXPECT_TRUE(downloadOffered(Sports));
    EXPECT_FALSE(active(std::string(Sports) + "/Play"));
    EXPECT_FALSE(sportsLoadable());

    // Slows the package down so that the download lasts over many frames and percentages between
    // the two ends can be seen.
    server_->setRule(SportsKey, HttpRule::throttled(1500000));
    tapDownload(Sports);
    EXPECT_EQ(status(Sports), "Downloading...");
    std::set<std::string> shown;
    ASSERT_TRUE(settle([&] {
        // Collected inside the waiting condition, which runs once per frame, as the texts are gone
        // when the download ends. A set is enough, since only the occurrence of a value in between
        // matters.
        if (active(std::string(Sports) + "/Progress")) shown.insert(text(std::string(Sports) + "/Progress/Percent"));
        return ready(Sports);
    })) << status(Sports);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& s) {
        return s != "0%" && s != "100%" && s.back() == '%';
    })) << "no percentage between 0 and 100 was shown";
    EXPECT_FALSE(active(std::string(Sports) + "/Progress"));
    EXPECT_FALSE(downloadOffered(Sports));
    EXPECT_EQ(prefs().getInt(SportsKey), 1);
    EXPECT_EQ(storedHash(), servedHash());
    // The order counts too: the manifest supplies the hash, the version table decides whether to
    // go on, and only then is the package fetched.
    EXPECT_EQ(server_->requests(), (std::vector<std::string>{"GET /AssetBundles", "GET /VoZaVersions.json",
                                                              "GET /SportsWorldPack"}));
    EXPECT_TRUE(sportsLoadable());

    // Play: the world's card, then its store screen through the loading overlay.
    driver().find(std::string(Sports) + "/Play")->get<eng::Button>()->click();
    ASSERT_TRUE(active("/Canvas/WorldCard"));
    driver().find("/Canvas/WorldCard/Panel/PlayButton")->get<eng::Button>()->click();
    ASSERT_TRUE(settle([this] { return activeScene() == "City2Store"; }));

    // Quit; the next launch goes offline after its start and nothing reaches the server.
    resetLoadedWorlds();
    server_->clearLog();
    openGlobeThroughSplash(-1, true);
    ASSERT_TRUE(settle([this] { return ready(Sports); })) << status(Sports);
    EXPECT_TRUE(server_->requests().empty());
    driver().find(std::string(Sports) + "/Play")->get<eng::Button>()->click();
    driver().find("/Canvas/WorldCard/Panel/PlayButton")->get<eng::Button>()->click();
    ASSERT_TRUE(settle([this] { return activeScene() == "City2Store"; }));
}

// The manifest's hash equals the stored one and the file is cached, so neither version table nor
// package is asked for. The load starts by itself because the flag kept from the first launch says
// the world was downloaded.
TEST_F(WorldDownload, AnUnchangedPackageComesFromTheCacheWithoutTheVersionTable) {
    downloadSports();
    resetLoadedWorlds();
    openGlobe(-1);
    ASSERT_TRUE(settle([this] { return ready(Sports); })) << status(Sports);
    EXPECT_EQ(server_->requests(), (std::vector<std::string>{"GET /AssetBundles"}));
    EXPECT_TRUE(sportsLoadable());
}

// The table names a newer version in every case, yet only one combination stops: marked as
// downloaded, but without a stored hash. A world never downloaded fetches the new version anyway,
// and a stored hash lets the loader replace its package through the manifest.
TEST_F(WorldDownload, TheVersionCheckStopsOnlyAnOutdatedWorldWithoutAStoredHash) {
    std::ofstream(served_ / "VoZaVersions.json") << R"({"SportsWorldPack": "2.0"})";
    const struct {
        const char* what;
        int flag;
        const char* hash;
        bool stops;
    } cases[] = {
        {"downloaded before, no hash stored", 1, "", true},
        {"never downloaded", 0, "", false},
        {"a hash stored", 1, "11111111111111111111111111111111", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetLoadedWorlds();
        server_->clearLog();
        launchBare(c.flag);
        // Set between the launch and loading the globe, because the loader reads flag and hash
        // when the scene starts.
        prefs().setString(std::string("AssetBundleHash") + SportsKey, c.hash);
        ASSERT_TRUE(load(GlobeScene));
        // A world marked as downloaded starts on its own; the other one needs the button.
        if (c.flag == 0) tapDownload(Sports);
        if (c.stops) {
            ASSERT_TRUE(settle([this] { return status(Sports) == APPCONSTANTS::NOT_COMPATIBLE_ASSET_BUNDLE_AVAILABLE; }));
            // Runs on for a moment, so that a package request sent after the message would still
            // be counted.
            stepFor(200ms);
            EXPECT_EQ(server_->requestCount(SportsKey), 0u);
            EXPECT_TRUE(downloadOffered(Sports));
            EXPECT_FALSE(sportsLoadable());
        } else {
            ASSERT_TRUE(settle([this] { return ready(Sports); })) << status(Sports);
            // The stored hash matches nothing on the server, so the loader goes the long way
            // through the version table and a new download.
            EXPECT_EQ(server_->requestCount("VoZaVersions.json"), 1u);
        }
        driver_.reset();
        // Done after the launch has ended. A package left in the cache would let the next case
        // finish without the download it is meant to show.
        fs::remove_all(folder_.path() / "PackageCache");
    }
}

// Two kinds of failure on a first download, one by HTTP status and one by content. Both must leave
// the row as it was before the tap: button offered, no message and no request for the package.
TEST_F(WorldDownload, AFailedManifestGivesTheButtonBackOrFallsBackToTheCache) {
    // A manifest that does not name the package is a manifest failure too.
    nlohmann::json manifest = nlohmann::json::parse(manifestAsset());
    manifest["packages"].erase(SportsKey);
    const std::string withoutSports = manifest.dump();
    for (bool serverError : {true, false}) {
        SCOPED_TRACE(serverError ? "server error" : "name missing");
        resetLoadedWorlds();
        fs::remove_all(folder_.path() / "PackageCache");
        if (serverError) server_->setRule("AssetBundles", HttpRule::failWith(500));
        else {
            // Takes the server error away again; otherwise the second case would repeat the first
            // and never read the shortened manifest.
            server_->clearRules();
            writeManifest(withoutSports);
        }
        openGlobe(0);
        tapDownload(Sports);
        ASSERT_TRUE(settle([this] { return downloadOffered(Sports); }));
        stepFor(100ms);
        // A failed manifest shows no text, unlike a failed package download, which shows the
        // no-connection message.
        EXPECT_EQ(status(Sports), "");
        EXPECT_EQ(server_->requestCount(SportsKey), 0u);
        EXPECT_FALSE(sportsLoadable());
        driver_.reset();
    }
}

// With the flag and hash of an earlier download the loader can find its cached file without the
// manifest, so the same server failure that stops a new player doesn't stop a returning one.
TEST_F(WorldDownload, AWorldDownloadedBeforeLoadsFromTheCacheWhenTheManifestFails) {
    downloadSports();
    resetLoadedWorlds();
    server_->setRule("AssetBundles", HttpRule::failWith(503));
    openGlobe(-1);
    ASSERT_TRUE(settle([this] { return ready(Sports); })) << status(Sports);
    EXPECT_EQ(server_->requestCount(SportsKey), 0u);
}

// The stored hash points at the copy to use offline. It may move to the new version only after
// that version has been downloaded and accepted; changed earlier, it would name a file that is not
// in the cache and the playable copy would be lost.
TEST_F(WorldDownload, ADamagedNewDownloadKeepsTheOlderCopyPlayableOffline) {
    downloadSports();
    const std::string first = storedHash();
    resetLoadedWorlds();
    publish(SportsKey, sportsScenesChanged());
    const std::string second = servedHash();
    // Makes sure the republished package really counts as new; with equal hashes the cache would
    // answer and no damaged download would take place.
    ASSERT_NE(first, second);

    for (HttpRule damage : {HttpRule::corrupted(), HttpRule::cut(1000)}) {
        server_->setRule(SportsKey, damage);
        openGlobe(-1);
        eng::LogCapture log;
        ASSERT_TRUE(settle([this] { return status(Sports) == APPCONSTANTS::NO_INTERNET_CONNECTION_MSG; }))
            << status(Sports);
        EXPECT_TRUE(downloadOffered(Sports));
        EXPECT_FALSE(sportsLoadable());
        // Only for the corrupted reply is the hash message expected; a reply cut short is checked
        // by its outcome alone.
        if (damage.corrupt) {
            EXPECT_TRUE(log.contains("do not match its hash"));
        }
        EXPECT_EQ(storedHash(), first);  // the new hash is stored only after a download that worked
        // A cached file is named after the hash of its address, a dash and the hash of its
        // content, so versions of one package can lie side by side. None may exist under the new
        // version's name.
        EXPECT_FALSE(fs::exists(folder_.path() / "PackageCache" /
                                (eng::ContentHash::of(APPCONSTANTS::SERVER_URL + SportsKey).text() + "-" + second + ".pkg")));
        driver_.reset();
    }
    // The one file left is the first version, neither deleted nor doubled by the two failed
    // attempts.
    EXPECT_EQ(cachedFiles(), 1u);

    eng::setReachabilityOverride(false);
    openGlobe(-1);
    ASSERT_TRUE(settle([this] { return ready(Sports); })) << status(Sports);
    EXPECT_TRUE(sportsLoadable());
}

// The server would answer after 10 seconds and the test waits no longer than 5, so the failure can
// only come from the stall limit, here lowered from 30 seconds to 300 ms.
TEST_F(WorldDownload, AStalledDownloadFailsThroughTheFailureStep) {
    const auto limit = eng::defaultHttpStall();
    EXPECT_EQ(limit, 30s);
    eng::setDefaultHttpStall(300ms);
    server_->setRule(SportsKey, HttpRule::delayed(10s));
    openGlobe(0);
    tapDownload(Sports);
    // The result is kept in a variable so that the limit, which holds for the whole program, is
    // put back before an ASSERT can leave the test.
    const bool failed = settle([this] { return status(Sports) == APPCONSTANTS::NO_INTERNET_CONNECTION_MSG; }, 5s);
    eng::setDefaultHttpStall(limit);
    ASSERT_TRUE(failed) << status(Sports);
    EXPECT_TRUE(downloadOffered(Sports));
    EXPECT_FALSE(active(std::string(Sports) + "/Progress"));
    EXPECT_EQ(storedHash(), "");
    EXPECT_EQ(prefs().getInt(SportsKey), 0);
}

// The version table is held back for 400 ms, which keeps the first routine waiting while its
// button can still be pressed. Both then run to their end and both mount the same package.
TEST_F(WorldDownload, ASecondRoutineFromTheButtonRunsBesideTheFirstAndLeavesOnePackageMounted) {
    server_->setRule("VoZaVersions.json", HttpRule::delayed(400ms));
    openGlobe(0);
    tapDownload(Sports);
    ASSERT_TRUE(settle([this] { return status(Sports) == APPCONSTANTS::DOWNLOADING_GAME_ASSETS_MSG_NEW_AS_BUNDLE; }));
    ASSERT_TRUE(downloadOffered(Sports));  // interactable while the version table is fetched
    tapDownload(Sports);
    // Ready alone is not enough, as the first routine could bring that about by itself; the second
    // request shows that the other one got past its manifest.
    ASSERT_TRUE(settle([this] { return server_->requestCount("VoZaVersions.json") == 2 && ready(Sports); }));
    // Longer than the 400 ms delay, so the slower routine finishes too before the result is
    // judged.
    stepFor(600ms);
    EXPECT_TRUE(ready(Sports));
    EXPECT_EQ(server_->requestCount("AssetBundles"), 2u);
    EXPECT_TRUE(sportsLoadable());
    // Whichever routine stored its package last, the other one's was unloaded.
    fk::AssetLoadingScriptSports::assetBundlesports.reset();
    // Releasing the one stored package must remove the scenes. Were the other routine's copy still
    // mounted, they would stay loadable.
    EXPECT_FALSE(sportsLoadable());
}

// The bytes match their hash in each case, so only the content check can refuse them. One bad
// scene has to turn down the whole package, before any of it is mounted or recorded as downloaded.
TEST_F(WorldDownload, APackageWhoseSceneFailsTheContentCheckIsNeverLoaded) {
    const struct {
        const char* what;
        std::string scene;
    } cases[] = {
        {"unknown type", R"({"objects": [{"name": "X", "components": [{"type": "RunThisCode"}]}]})"},
        {"save file outside the folder",
         R"({"objects": [{"name": "WorldData", "components": [{"type": "SelectionFilesController", "Filename": "../../Currency.dat"}]}]})"},
        {"nested too deep", std::string(300, '[') + std::string(300, ']')},
        {"dangling reference",
         R"({"objects": [{"name": "X", "components": [{"type": "Button", "onClick": [{"target": "/Nowhere", "method": "OnClick"}]}]}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetLoadedWorlds();
        auto scenes = sportsScenesChanged();
        // Only this scene is replaced; the rest of the package stays valid.
        scenes["City2Store"] = c.scene;
        publish(SportsKey, scenes);
        openGlobe(0);
        eng::LogCapture log;
        tapDownload(Sports);
        ASSERT_TRUE(settle([this] { return status(Sports) == APPCONSTANTS::NO_INTERNET_CONNECTION_MSG; }))
            << status(Sports);
        EXPECT_TRUE(log.contains("fails the content check"));
        EXPECT_FALSE(sportsLoadable());
        // A good scene of the same package is missing as well, which shows that the package is
        // refused as a whole and not scene by scene.
        EXPECT_FALSE(engine().scenes().sceneExists("City2GamePlay"));
        EXPECT_EQ(prefs().getInt(SportsKey), 0);
        EXPECT_EQ(storedHash(), "");
        driver_.reset();
    }
}

// Compares the same lookups before the download, while the package is mounted and after it is
// released. What belongs to the built-in world must be found at all three points.
TEST_F(WorldDownload, AWorldsOwnTemplatesAndPicturesExistOnlyWhileItsPackageIsMounted) {
    openGlobe(0);
    auto& scenes = engine().scenes();
    // Looks for one template and one picture of the Sports package and expects them to agree, so a
    // package mounted or unmounted by halves fails here even if the returned value happens to fit.
    auto here = [&] {
        eng::LogCapture quiet;
        const bool tmpl = scenes.templateRoot("SportsCoin") != nullptr;
        const bool picture = !engine().assetPath("picture", "popcorn_machine_0").empty();
        EXPECT_EQ(tmpl, picture) << "the template and the picture come and go together";
        return tmpl && picture;
    };
    // The Burger world and the shared screens keep theirs built in.
    auto builtInStays = [&] {
        EXPECT_NE(scenes.templateRoot("BurgerCoin"), nullptr);
        EXPECT_FALSE(engine().assetPath("picture", "burger").empty());
    };
    EXPECT_FALSE(here());
    builtInStays();

    tapDownload(Sports);
    ASSERT_TRUE(settle([this] { return ready(Sports); })) << status(Sports);
    EXPECT_TRUE(here());
    builtInStays();
    // The world's store screen builds from its packaged templates and pictures without a complaint.
    {
        // A capture of its own, so that only messages from building this scene are searched.
        eng::LogCapture log;
        EXPECT_TRUE(scenes.checkScene("City2Store").ok());
        EXPECT_FALSE(log.contains("no picture named"));
    }

    fk::AssetLoadingScriptSports::assetBundlesports.reset();  // unmounts the package
    EXPECT_FALSE(here());
    EXPECT_FALSE(sportsLoadable());
    builtInStays();
}

// The damaged picture sits in a package whose hash is right, so it can only be noticed by decoding
// it. One such picture refuses the package, and the file isn't kept in the cache either.
TEST_F(WorldDownload, APackageWithADamagedPictureIsRefused) {
    const struct {
        const char* what;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"cut short", [](std::string& png) { png.resize(png.size() / 2); }},
        {"not a picture at all", [](std::string& png) { png = "<html>not found</html>"; }},
        {"garbled image data", [](std::string& png) {
             // Leaves the first third and the last 16 bytes alone, so the file still begins and
             // ends like a picture, and changes every seventh byte in between. The XOR with a
             // non-zero value guarantees that each byte it touches really differs.
             for (size_t i = png.size() / 3; i < png.size() - 16; i += 7) png[i] = static_cast<char>(png[i] ^ 0x5a);
         }},
    };
    const std::string good = *eng::readFile(served_ / SportsKey);
    const auto scenes = sportsScenesChanged();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetLoadedWorlds();
        std::ofstream(served_ / SportsKey, std::ios::binary) << good;  // publish starts from the good copy
        // The picture is fetched with at(), which throws if the package no longer holds one of
        // that name, so a renamed picture can't turn this into a test of undamaged data.
        publish(SportsKey, scenes, [&](auto& pictures) { c.damage(pictures.at("popcorn_machine_0")); });
        openGlobe(0);
        eng::LogCapture log;
        tapDownload(Sports);
        ASSERT_TRUE(settle([this] { return status(Sports) == APPCONSTANTS::NO_INTERNET_CONNECTION_MSG; }))
            << status(Sports);
        EXPECT_TRUE(log.contains("package picture 'popcorn_machine_0' does not decode"));
        EXPECT_FALSE(sportsLoadable());
        EXPECT_TRUE(engine().assetPath("picture", "popcorn_machine_0").empty());
        EXPECT_EQ(prefs().getInt(SportsKey), 0);
        EXPECT_EQ(storedHash(), "");
        EXPECT_EQ(cachedFiles(), 0u);
        driver_.reset();
    }
}

// Covers plain http to another host, an unsupported scheme even on the loopback address, and a
// file address that names a host. Each gives the button back without a message and without a
// request.
TEST_F(WorldDownload, OnlyHttpsLoopbackHttpAndFileAddressesAreUsedAndNamesStayPlain) {
    for (const char* url : {"http://content.example.com/packages/", "ftp://127.0.0.1/", "file://elsewhere/packages/"}) {
        SCOPED_TRACE(url);
        // Assigned directly, past the setter that checks addresses, so this shows that the loader
        // checks the address again when it uses it.
        APPCONSTANTS::SERVER_URL = url;
        openGlobe(0);
        tapDownload(Sports);
        ASSERT_TRUE(settle([this] { return downloadOffered(Sports); }));
        stepFor(50ms);
        EXPECT_EQ(status(Sports), "");
        EXPECT_FALSE(sportsLoadable());
        driver_.reset();
    }
    EXPECT_TRUE(server_->requests().empty());

    // A bundle name from a button never leaves the server's folder or the cache's.
    APPCONSTANTS::SERVER_URL = server_->baseUrl();
    openGlobe(0);
    // Calls the loader's method with a name that climbs out of the folder, as a button in a scene
    // could. The name is turned down before any request and is reported like a failed download.
    driver().find(Sports)->get<fk::AssetLoadingScriptSports>()->DownloadAsset("../../Currency.dat");
    ASSERT_TRUE(settle([this] { return status(Sports) == APPCONSTANTS::NO_INTERNET_CONNECTION_MSG; }));
    EXPECT_TRUE(server_->requests().empty());
}

// Uses the address in force before SetUp replaced it: the build's package folder as a file
// address, ending in a slash because package names are simply appended. Bakery is downloaded from
// it without the server and then loaded once more from the cache.
TEST_F(WorldDownload, TheDefaultAddressIsTheBuildsPackageFolderAndWorksOffline) {
    APPCONSTANTS::SERVER_URL = savedUrl_;
    EXPECT_EQ(savedUrl_, "file://" + (fs::path(FK_GENERATED_DIR) / "packages").string() + "/");
    openGlobe(0);
    tapDownload(Bakery);
    ASSERT_TRUE(settle([this] { return ready(Bakery); })) << status(Bakery);
    EXPECT_EQ(prefs().getInt("BakeryWorldPack"), 1);
    EXPECT_TRUE(engine().scenes().sceneExists("City4GamePlay"));

    // With the test switch offline, the next launch takes the cache.
    resetLoadedWorlds();
    eng::setReachabilityOverride(false);
    launchBare(-1);
    ASSERT_TRUE(load(GlobeScene));
    ASSERT_TRUE(settle([this] { return ready(Bakery); })) << status(Bakery);
    // A world never downloaded fails offline and offers its button again.
    tapDownload(Sports);
    ASSERT_TRUE(settle([this] { return status(Sports) == APPCONSTANTS::NO_INTERNET_CONNECTION_MSG; }));
    EXPECT_TRUE(downloadOffered(Sports));
}

// The world counts as bought, so its card opens, but its scenes are not mounted. The launch goes
// through the splash so that the loading cover exists and can be seen to stay off.
TEST_F(WorldDownload, EnteringAWorldWhosePackageIsNotLoadedIsRefusedAndTheGlobeStaysUsable) {
    openGlobeThroughSplash(0);
    eng::LogCapture log;
    // The name goes first, since the click takes only the slot, and the play button later derives
    // the scene to enter from the world that was set.
    driver().find("/DataManager")->get<fk::SelectionDataManager>()->SetWorld("City2");
    driver().find("/DataManager")->get<fk::SelectionDataManager>()->OnClick(1);
    ASSERT_TRUE(active("/Canvas/WorldCard"));
    driver().find("/Canvas/WorldCard/Panel/PlayButton")->get<eng::Button>()->click();
    // A few frames, enough for a wrongly started change of scene or loading cover to show.
    driver().step(5);
    EXPECT_TRUE(log.contains("City2Store"));
    EXPECT_FALSE(active("/Loading/Cover"));
    EXPECT_EQ(activeScene(), GlobeScene);
    // The screen goes on: the download runs and then the same button enters the world.
    tapDownload(Sports);
    ASSERT_TRUE(settle([this] { return ready(Sports); })) << status(Sports);
    driver().find("/Canvas/WorldCard/Panel/PlayButton")->get<eng::Button>()->click();
    ASSERT_TRUE(settle([this] { return activeScene() == "City2Store"; }));
}

// This loader behaves differently from the others: offline it repeats the attempt after a pause, a
// limited number of times, and after a successful load it shows a cover that goes away by itself.
TEST_F(WorldDownload, TheGourmetLoaderRetriesAFewTimesAndUncoversItsCardAfterALoad) {
    eng::setReachabilityOverride(false);
    openGlobe(0);
    // Its button keeps the scene's state at the start.
    EXPECT_TRUE(downloadOffered(Gourmet));
    eng::LogCapture log;
    tapDownload(Gourmet);
    driver().advance(1);
    EXPECT_EQ(status(Gourmet), APPCONSTANTS::NO_INTERNET_CONNECTION_MSG);
    EXPECT_TRUE(active(std::string(Gourmet) + "/ChefPop"));
    // Covers three pauses with some time to spare. The factor is written out, so it has to be kept
    // in step with the loader's Retries.
    driver().advance(3 * fk::AssetsLoadingScriptSteak::RetrySeconds + 2);
    size_t attempts = 0;
    // Each failed attempt logs one such line, so the number of lines is the number of attempts:
    // the tap itself plus the retries.
    for (const auto& line : log.lines()) attempts += line.find("GourmetWorldPack' not in the cache") != std::string::npos;
    EXPECT_EQ(attempts, 1u + fk::AssetsLoadingScriptSteak::Retries);
    EXPECT_TRUE(log.contains("gave up"));
    // More time after giving up; a retry still pending would show itself as a request or a further
    // attempt.
    driver().advance(5);
    EXPECT_TRUE(server_->requests().empty());

    eng::setReachabilityOverride(true);
    tapDownload(Gourmet);
    // ready() doesn't fit this row, which uncovers its card instead of showing a play button; an
    // empty message and a withdrawn button mark the end here.
    ASSERT_TRUE(settle([this] { return status(Gourmet).empty() && !downloadOffered(Gourmet); })) << status(Gourmet);
    EXPECT_TRUE(active(std::string(Gourmet) + "/Cover"));
    EXPECT_FALSE(active(std::string(Gourmet) + "/ChefPop"));
    // Just past the hiding time, as the cover is still up until then.
    driver().advance(fk::AssetsLoadingScriptSteak::HideSeconds + 0.1);
    EXPECT_FALSE(active(std::string(Gourmet) + "/Cover"));
    EXPECT_TRUE(engine().scenes().sceneExists("City3GamePlay"));
    EXPECT_EQ(prefs().getInt("GourmetWorldPack"), 1);
}

// An accepted address gets a closing slash if it lacks one, as the first case shows. A refused one
// leaves the current address untouched and fills in the error, so the return value and an empty
// error always go together.
TEST(ContentServerSetting, AcceptsOnlyHttpsLoopbackHttpAndLocalFolders) {
    const std::string saved = APPCONSTANTS::SERVER_URL;
    const struct {
        const char* url;
        bool accepted;
        const char* becomes;
    } cases[] = {
        {"https://content.example.com/packs", true, "https://content.example.com/packs/"},
        {"http://127.0.0.1:8080/", true, "http://127.0.0.1:8080/"},
        {"file:///srv/packages/", true, "file:///srv/packages/"},
        {"http://content.example.com/", false, nullptr},
        {"ftp://127.0.0.1/", false, nullptr},
        {"", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Starts each case from the same address, so that "unchanged" has a known value to compare
        // with.
        APPCONSTANTS::SERVER_URL = saved;
        std::string error;
        EXPECT_EQ(APPCONSTANTS::setServerUrl(c.url, error), c.accepted);
        // The refused cases carry a null pointer here, so the string is built only on the accepted
        // branch.
        EXPECT_EQ(APPCONSTANTS::SERVER_URL, c.accepted ? std::string(c.becomes) : saved);
        EXPECT_EQ(error.empty(), c.accepted);
    }
    // The address is shared by the whole program and this test has no fixture to restore it.
    APPCONSTANTS::SERVER_URL = saved;
}

// Cutting off instead of rounding keeps 0.999 at "99%", so "100%" appears only once the download
// is complete.
TEST(WorldLoaderPercent, TheProgressIsTruncatedTowardZero) {
    EXPECT_EQ(fk::AssetsLoadingScript::percentText(0), "0%");
    EXPECT_EQ(fk::AssetsLoadingScript::percentText(0.5f), "50%");
    EXPECT_EQ(fk::AssetsLoadingScript::percentText(0.999f), "99%");
    EXPECT_EQ(fk::AssetsLoadingScript::percentText(1), "100%");
}

// The generic loader, placed in no scene of the game: a small scene of its own.
class GenericLoader : public WorldDownload {
protected:
    // Writes the status list before the launch, replacing the one from SetUp, then builds a scene
    // with one loader. Its GamePlayId of 1 refers to the second entry, the one the caller chooses.
    // The bar starts at 0.7, the play button hidden and the download button disabled, so that a
    // change made by the loader can be told from the starting state.
    void openWith(const std::string& sportsStatus, int flag) {
        writeSave("GamePlayStatus.dat", "<item><StatusData Status=\"BOUGHT\"/><StatusData Status=\"" + sportsStatus +
                                            "\"/></item>");
        launchBare(flag);
        const std::string scene = R"({"objects": [
          {"name": "WorldData", "components": [{"type": "SelectionFilesController"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Loader", "components": [{"type": "RectTransform"},
              {"type": "AssetsLoadingScript", "KEY": "SportsWorldPack", "LocalVersionNo": "1.0", "GamePlayId": 1,
               "ShowText": "/Canvas/Loader/Status", "FillBar": "/Canvas/Loader/Bar", "downloadBtn": "/Canvas/Loader/Button",
               "downloadImg": "/Canvas/Loader/Button", "play": "/Canvas/Loader/Play", "arrow": "/Canvas/Loader/Arrow",
               "Instructions": ["a", "b"]}],
             "children": [
              {"name": "Status", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
              {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image", "fillAmount": 0.7}]},
              {"name": "Button", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button", "interactable": false}]},
              {"name": "Play", "active": false, "components": [{"type": "RectTransform"}]},
              {"name": "Arrow", "components": [{"type": "RectTransform"}]}]}]}]})";
        // The scene is added to the engine of the current launch, so each new launch has to add it
        // again before loading it by name.
        ASSERT_TRUE(engine().scenes().addSceneSource("GenericLoaderFixture", scene));
        ASSERT_TRUE(load("GenericLoaderFixture"));
    }
    fk::AssetsLoadingScript& loader() { return *driver().find("/Canvas/Loader")->get<fk::AssetsLoadingScript>(); }
    bool offered() { return driver().find("/Canvas/Loader/Button")->get<eng::Button>()->interactable; }
};

// Neither a locked world nor one that is unlocked but unpaid may offer a download. The button
// starts disabled, so for a bought world it is the loader that switches it on.
TEST_F(GenericLoader, OffersTheDownloadOnlyForABoughtWorld) {
    for (const char* s : {"UNLOCK", "LOCK", "BOUGHT"}) {
        SCOPED_TRACE(s);
        openWith(s, 0);
        driver().step();
        EXPECT_EQ(offered(), std::string(s) == "BOUGHT");
        driver_.reset();
    }
}

TEST_F(GenericLoader, ALoadHidesTheArrowAndADownloadedWorldLoadsAtTheStart) {
    openWith("BOUGHT", 0);
    EXPECT_TRUE(active("/Canvas/Loader/Arrow"));
    // Started by a direct call, and the arrow must be gone at once, before any further frame.
    loader().DownloadAsset(SportsKey);
    EXPECT_FALSE(active("/Canvas/Loader/Arrow"));
    ASSERT_TRUE(settle([this] { return active("/Canvas/Loader/Play"); }));
    EXPECT_TRUE(fk::AssetsLoadingScript::assetBundle != nullptr);
    EXPECT_TRUE(sportsLoadable());
    driver_.reset();

    // The package from the first half is still held by the static member; released here, it can't
    // pass for the one that the second launch has to load by itself.
    resetLoadedWorlds();
    openWith("BOUGHT", 1);
    ASSERT_TRUE(settle([this] { return active("/Canvas/Loader/Play"); }));
    // A world that loads at the start never has its button switched on.
    EXPECT_FALSE(offered());
}

TEST_F(GenericLoader, StartLoadingFillsTheBarAndThenAsksForASceneThatIsNotThere) {
    openWith("LOCK", 0);
    eng::LogCapture log;
    loader().StartLoading();
    // The bar is set back from the 0.7 of the scene to 0 right away, so it doesn't start from an
    // old value.
    EXPECT_EQ(driver().find("/Canvas/Loader/Bar")->get<eng::Image>()->fillAmount, 0.0f);
    EXPECT_FLOAT_EQ(loader().incrementvalue, 1.0f / 40.0f);
    driver().advance(1.05);
    // Ten increments of 1/40 after 1.05 seconds make 0.25, or about one increment every 0.1
    // seconds. The tolerance of one increment allows for a tick that falls just before or after
    // the end.
    EXPECT_NEAR(driver().find("/Canvas/Loader/Bar")->get<eng::Image>()->fillAmount, 10.0f / 40.0f, 1.0f / 40.0f);
    driver().advance(1.1);
    EXPECT_TRUE(log.contains("MainMenu"));
    // The requested scene doesn't exist in this setup, so the request ends in the log and the
    // current scene has to stay active.
    EXPECT_EQ(activeScene(), "GenericLoaderFixture");
}

}  // namespace
}  // namespace shell_tests
