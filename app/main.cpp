// Four Kitchens: opens the game window (or runs headless) and starts the first
// scene of the build list.
#include <iostream>
#include <memory>
#include <string>

#include "app/options.hpp"
#include "game_register.hpp"
#include "kitchen/lesson_check.hpp"
#include "platform/core/content_check.hpp"
#include "platform/core/log.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "platform/sound/mixer.hpp"
#include "platform/sound/sdl_mixer.hpp"
#include "platform/storage/save_care.hpp"
#include "platform/storage/save_folder.hpp"
#include "state/app_constants.hpp"

namespace {

// Frames until the game quits, the time is up or the screenshot is written.
int run(eng::Engine& engine, const fk::AppOptions& opts, eng::SdlBackend* window) {
    std::string first = opts.scene;
    if (first.empty() && !engine.scenes().buildList().empty()) first = engine.scenes().buildList()[0];
    if (first.empty()) {
        eng::logError("the build list is empty");
        return 1;
    }
    auto load = engine.scenes().load(first);
    while (!engine.quitRequested()) {
        engine.step();
        if (load->failed) return 1;
        double ran = engine.time.unscaledTime;  // a paused game still counts towards the limits
        if (window && !opts.screenshot.empty() && ran >= opts.screenshotAfter) {
            if (!window->screenshot(opts.screenshot)) return 1;
            std::cout << "screenshot written to " << opts.screenshot.string() << "\n";
            engine.applicationQuit();
            return 0;
        }
        if (opts.seconds > 0 && ran >= opts.seconds) {
            engine.applicationQuit();
            return 0;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    fk::AppOptions opts;
    std::string error;
    if (!fk::parseOptions(argc, argv, opts, error)) {
        std::cerr << error << "\n" << fk::usage();
        return 2;
    }
    if (opts.help) {
        std::cout << fk::usage();
        return 0;
    }
    fk::registerGameTypes();
    if (!opts.serverUrl.empty() && !fk::APPCONSTANTS::setServerUrl(opts.serverUrl, error)) {
        std::cerr << "fourkitchens: " << error << "\n";
        return 2;
    }

    eng::EngineConfig cfg;
    cfg.contentDir = opts.contentDir.empty() ? std::filesystem::path(FK_CONTENT_DIR) : opts.contentDir;
    cfg.assetRoots = {FK_GENERATED_DIR};
    cfg.saveDir = eng::saveFolder("FourKitchens", "FOURKITCHENS_DATA_DIR");
    cfg.seed = opts.seed;

    if (opts.checkContent) {
        eng::ContentReport report;
        {
            eng::HeadlessBackend backend;
            eng::Engine engine(backend, cfg);
            report = eng::checkAllContent(engine);
        }
        // The gameplay scenes are also started at every level, on a throw-away save folder.
        eng::DriverOptions lessons;
        lessons.contentDir = cfg.contentDir;
        lessons.assetRoots = cfg.assetRoots;
        lessons.packagesDir = std::filesystem::path(FK_GENERATED_DIR) / "packages";
        lessons.seed = cfg.seed;
        eng::setLogQuiet(true);
        eng::ContentReport lessonReport = fk::checkAllLessons(lessons);
        eng::setLogQuiet(false);
        report.errors.insert(report.errors.end(), lessonReport.errors.begin(), lessonReport.errors.end());
        if (!report.ok()) {
            std::cerr << report.errors.size() << " content problem(s)\n";
            return 1;
        }
        std::cout << "content check passed\n";
        return 0;
    }

    // Two games on one folder would undo each other's saves.
    std::unique_ptr<eng::SaveFolderLock> folderLock = eng::SaveFolderLock::acquire(cfg.saveDir, error);
    if (!folderLock) {
        std::cerr << "fourkitchens: " << error << "; not starting\n";
        return 1;
    }

    eng::SdlOptions window;
    std::unique_ptr<eng::Backend> backend;
    eng::SdlBackend* sdl = nullptr;
    if (opts.headless) {
        backend = std::make_unique<eng::HeadlessBackend>(eng::Vec2{static_cast<float>(window.width), static_cast<float>(window.height)});
    } else {
        auto opened = eng::SdlBackend::open(window, error);
        if (!opened) {
            std::cerr << error << "\n(--headless runs without a window)\n";
            return 1;
        }
        sdl = opened.get();
        backend = std::move(opened);
    }
    eng::Engine engine(*backend, cfg);
    if (sdl) eng::useSdlMixer();  // without an audio device the silent mixer stays
    int rc = run(engine, opts, sdl);
    eng::setMixer(nullptr);  // closes the audio device before the window goes
    return rc;
}
