// Four Kitchens: opens the game window (or runs headless) and starts the first
// scene of the build list.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "app/options.hpp"
#include "game_register.hpp"
#include "platform/core/content_check.hpp"
#include "platform/core/log.hpp"
#include "platform/headless/headless_backend.hpp"
#include "platform/storage/save_folder.hpp"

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

    eng::EngineConfig cfg;
    cfg.contentDir = opts.contentDir.empty() ? std::filesystem::path(FK_CONTENT_DIR) : opts.contentDir;
    cfg.assetRoots = {FK_GENERATED_DIR};
    cfg.saveDir = eng::saveFolder("FourKitchens", "FOURKITCHENS_DATA_DIR");
    cfg.seed = opts.seed;

    if (opts.checkContent) {
        eng::HeadlessBackend backend;
        eng::Engine engine(backend, cfg);
        eng::ContentReport report = eng::checkAllContent(engine);
        if (!report.ok()) {
            std::cerr << report.errors.size() << " content problem(s)\n";
            return 1;
        }
        std::cout << "content check passed\n";
        return 0;
    }

    eng::HeadlessBackend backend;
    eng::Engine engine(backend, cfg);
    std::string first = opts.scene.empty() ? (engine.scenes().buildList().empty() ? "" : engine.scenes().buildList()[0]) : opts.scene;
    if (first.empty()) {
        eng::logError("the build list is empty");
        return 1;
    }
    auto load = engine.scenes().load(first);
    uint64_t frames = opts.seconds > 0 ? static_cast<uint64_t>(opts.seconds * 60) : 0;
    while (!engine.quitRequested()) {
        engine.step();
        if (load->failed) return 1;
        if (frames && engine.time.frameCount >= frames) break;
    }
    return 0;
}
