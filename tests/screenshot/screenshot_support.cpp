/*
 * Runs one scene in an SDL window and gives tests the means to set it up, measure it and judge its
 * pixels. A ShotRequest goes to runScene, which loads the scene, calls prepare, steps the engine
 * for the asked time and captures the window into a Shot. Objects are looked up and measured from
 * prepare or from callbacks during the run, because the engine is gone once runScene returns; the
 * pixel helpers work on the finished Shot. levelShot and dinerStore also write static game
 * constants, which outlast the run.
 */
#include "screenshot_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "platform/core/content_package.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/object.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/controls.hpp"
#include "platform/storage/prefs.hpp"
#include "state/currency_controller.hpp"
#include "state/localization_manager.hpp"
#include "state/my_constants.hpp"
#include "state/progress_ui.hpp"
#include "support/engine_test.hpp"

namespace screenshot_support {

std::filesystem::path screenshotFolder() { return std::filesystem::current_path() / "screenshots"; }

std::unique_ptr<eng::SdlBackend> openWindow(std::string& whyNot, int width, int height) {
    eng::SdlOptions o;
    o.width = width;
    o.height = height;
    o.vsync = false;
    o.fixedFrameSeconds = 1.0 / 60;
    auto w = eng::SdlBackend::open(o, whyNot);
    // The reason from SDL stays behind the hint, so the skip message shows both.
    if (!w) whyNot = "no display for an SDL window (run under xvfb-run): " + whyNot;
    return w;
}

// A skipped shot carries an error text too, so callers test skipped before they assert that error
// is empty.
Shot runScene(const ShotRequest& r) {
    Shot shot;
    eng::SdlOptions o;
    o.width = r.width;
    o.height = r.height;
    o.vsync = false;
    o.fixedFrameSeconds = r.content.frameTime;
    auto window = eng::SdlBackend::open(o, shot.error);
    if (!window) {
        shot.skipped = true;
        shot.error = "no display for an SDL window (run under xvfb-run): " + shot.error;
        return shot;
    }

    std::filesystem::path saveDir = r.content.saveDir;
    // Only a folder made up here is deleted at the end; one named by the caller is left in place.
    bool ownSaveDir = saveDir.empty();
    if (ownSaveDir) {
        std::random_device rd;
        saveDir = std::filesystem::temp_directory_path() / ("fk-shot-" + std::to_string(rd()));
    }
    {
        // The inner scope destroys the engine before its save folder is removed, while the window,
        // declared outside, outlives it.
        eng::EngineConfig cfg;
        cfg.contentDir = r.content.contentDir;
        cfg.assetRoots = r.content.assetRoots;
        cfg.saveDir = saveDir;
        cfg.seed = r.content.seed;
        eng::Engine engine(*window, cfg);
        if (!r.content.packagesDir.empty()) eng::mountPackageFolder(engine.scenes(), r.content.packagesDir);
        auto load = engine.scenes().load(r.scene);
        // Loading advances with the frames, so it is stepped, and the cap of 600 turns a load that
        // never finishes into an error instead of a hang.
        for (int i = 0; i < 600 && !load->done; ++i) engine.step();
        if (!load->done || load->failed) {
            shot.error = "scene " + r.scene + " did not load: " + load->error;
        } else {
            if (r.prepare) r.prepare(engine);
            // Unscaled time, so a scene that pauses or slows its clock still ends on schedule.
            double end = engine.time.unscaledTime + r.seconds;
            // Steps at least once, so what prepare changed is drawn even with seconds at 0. The
            // 1e-9 absorbs rounding: 0.25 s at 1/60 is 15 steps, and a sum falling a hair short
            // would otherwise add a sixteenth.
            do engine.step();
            while (engine.time.unscaledTime < end - 1e-9 && !engine.quitRequested());
            shot.pixels = window->capture();
            if (shot.pixels.empty()) shot.error = "the window could not be read back";
        }
    }
    if (ownSaveDir) {
        std::error_code ec;
        std::filesystem::remove_all(saveDir, ec);
    }
    if (shot.error.empty() && !r.png.empty()) {
        shot.png = screenshotFolder() / r.png;
        if (!shot.pixels.savePng(shot.png)) shot.error = "could not write " + shot.png.string();
    }
    return shot;
}

bool near(eng::Capture::Pixel p, eng::Capture::Pixel want, int tolerance) {
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance && std::abs(p.b - want.b) <= tolerance;
}

std::string describe(eng::Capture::Pixel p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// Dark means the three channels sum to less than 400: grey 133 (399) counts, grey 134 (402) does
// not. Edges are cut to whole pixels, so x 10.6 with width 5 covers columns 10 to 14.
int darkPixels(const Shot& shot, const eng::Rect& r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
            eng::Capture::Pixel p = shot.at(x, y);
            if (p.r + p.g + p.b < 400) ++n;
        }
    return n;
}

eng::Rect screenRect(const std::string& path) {
    eng::Object* o = eng::findPath(path);
    if (!o) return {};
    eng::Canvas* c = o->getInParent<eng::Canvas>();
    // Laid out now, so the rectangle takes in changes made since the last frame, such as a panel
    // prepare has just activated.
    c->layout();
    return c->canvasToScreen(o->get<eng::RectTransform>()->canvasRect());
}

void keepForDocs(const Shot& shot, const std::string& name) {
    std::error_code ec;
    std::filesystem::path docs = std::filesystem::path(FK_SOURCE_CONTENT_DIR).parent_path() / "docs" / "screenshots";
    // An error here is overwritten by the copy's own, but without the folder the copy fails as
    // well and is reported.
    std::filesystem::create_directories(docs, ec);
    std::filesystem::copy_file(shot.png, docs / name, std::filesystem::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << "copying to " << docs << ": " << ec.message();
}

// The move itself is of no interest, only its completion. It needs the engine stepping, so a delay
// longer than the request's seconds does not normally fire.
void after(float seconds, std::function<void()> what) {
    // One timer object each: a second tween of one object would replace the first.
    eng::tween(eng::createObject("TapTimer")).moveZ(1, seconds).onComplete(std::move(what));
}

void tapAt(float seconds, std::string path) {
    // The path is looked up when the timer fires, so it may name an object created later; unlike
    // press, a missing one is passed over silently.
    after(seconds, [path] {
        if (eng::Object* o = eng::findPath(path))
            for (const auto& b : o->behaviours()) b->onTap();
    });
}

void press(const std::string& path) {
    eng::Object* o = eng::findPath(path);
    EXPECT_TRUE(o) << path;
    if (o) o->get<eng::Button>()->click();
}

// The constants are set now, not in prepare, so they already hold while the scene loads. Run each
// request before building the next, which overwrites them. World "City1" gives the scene
// "City1GamePlay".
ShotRequest levelShot(const std::string& world, int level, int targetCoins, const std::string& saves) {
    fk::MyConstants::CurrentWorld = world;
    fk::MyConstants::CurrentLevel = level;
    fk::MyConstants::currentWorldLEevelCount = level;
    fk::MyConstants::TargetCoins = targetCoins;
    ShotRequest r;
    r.content = testing_support::gameContent();
    if (!saves.empty()) r.content.saveDir = freshSaves(saves);
    r.scene = world + "GamePlay";
    return r;
}

namespace {
// Parameters are taken by value because they live in the coroutine's frame: taps, with whatever
// its lambda captured, must survive until the routine it returned has finished.
eng::Routine openKitchenStore(int coins, int gems, std::function<eng::Routine()> taps) {
    co_await eng::seconds(0.2);
    if (fk::CurrencyController* wallet = fk::CurrencyController::_currencyController.get()) {
        wallet->TotalCurrency(coins);
        wallet->TotalGems(gems);
    }
    press("/Canvas/KitchenStoreButton");
    co_await taps();
}
}  // namespace

ShotRequest dinerStore(const std::string& png, int coins, int gems, std::function<eng::Routine()> taps) {
    ShotRequest r;
    r.content = testing_support::gameContent();
    r.content.saveDir = freshSaves(png);
    r.scene = "City1Store";
    r.png = png;
    r.prepare = [coins, gems, taps = std::move(taps)](eng::Engine& e) {
        inEnglish();
        for (const char* key : {"StoreTutorial", "StoreInteriorTutorial", "SelectionTutorialDone"})
            e.prefs().setInt(key, 1);
        fk::MyConstants::CurrentWorld = "City1";
        // Once the screen has started: money in the wallet, then the taps.
        eng::Behaviour* screen = eng::findPath("/StoreScreen")->behaviours().front().get();
        // Runs within the timed part of the shot, so seconds must cover the 0.2 s wait and the
        // taps; the default 0.25 leaves only about 0.05 for them.
        screen->startRoutine(openKitchenStore(coins, gems, taps));
    };
    return r;
}

// The skip and the assert return from this function only, not from the test that called it, so it
// belongs at the end of a test.
void shootForDocs(const ShotRequest& request) {
    Shot shot = runScene(request);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    keepForDocs(shot, request.png);
}

// The same name gives the same folder and wipes it, so tests that may run at once need different
// names. A folder that cannot be removed or created throws.
std::filesystem::path freshSaves(const std::string& name) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("fk-shot-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void inEnglish() {
    eng::Object* holder = eng::createObject("LocalizationManager");
    holder->add<fk::LocalizationManager>()->LoadLocalizedText("localizedText_en");
    // The scene's texts were set up before this table was loaded, so each root is gone over again.
    // Call this before measuring, as other words can change sizes.
    for (eng::Object* root : eng::allRootObjects()) fk::progress_ui::relocalize(root);
}

}  // namespace screenshot_support
