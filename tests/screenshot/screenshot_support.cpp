#include "screenshot_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "platform/tween/tween.hpp"
#include "state/localization_manager.hpp"
#include "state/progress_ui.hpp"

namespace screenshot_support {

std::filesystem::path screenshotFolder() { return std::filesystem::current_path() / "screenshots"; }

std::unique_ptr<eng::SdlBackend> openWindow(std::string& whyNot, int width, int height) {
    eng::SdlOptions o;
    o.width = width;
    o.height = height;
    o.vsync = false;
    o.fixedFrameSeconds = 1.0 / 60;
    auto w = eng::SdlBackend::open(o, whyNot);
    if (!w) whyNot = "no display for an SDL window (run under xvfb-run): " + whyNot;
    return w;
}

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
    bool ownSaveDir = saveDir.empty();
    if (ownSaveDir) {
        std::random_device rd;
        saveDir = std::filesystem::temp_directory_path() / ("fk-shot-" + std::to_string(rd()));
    }
    {
        eng::EngineConfig cfg;
        cfg.contentDir = r.content.contentDir;
        cfg.assetRoots = r.content.assetRoots;
        cfg.saveDir = saveDir;
        cfg.seed = r.content.seed;
        eng::Engine engine(*window, cfg);
        auto load = engine.scenes().load(r.scene);
        for (int i = 0; i < 600 && !load->done; ++i) engine.step();
        if (!load->done || load->failed) {
            shot.error = "scene " + r.scene + " did not load: " + load->error;
        } else {
            if (r.prepare) r.prepare(engine);
            double end = engine.time.unscaledTime + r.seconds;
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

eng::Rect screenRect(const std::string& path) {
    eng::Object* o = eng::findPath(path);
    if (!o) return {};
    eng::Canvas* c = o->getInParent<eng::Canvas>();
    c->layout();
    return c->canvasToScreen(o->get<eng::RectTransform>()->canvasRect());
}

void keepForDocs(const Shot& shot, const std::string& name) {
    std::error_code ec;
    std::filesystem::path docs = std::filesystem::path(FK_SOURCE_CONTENT_DIR).parent_path() / "docs" / "screenshots";
    std::filesystem::create_directories(docs, ec);
    std::filesystem::copy_file(shot.png, docs / name, std::filesystem::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << "copying to " << docs << ": " << ec.message();
}

std::filesystem::path freshSaves(const std::string& name) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("fk-shot-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void inEnglish() {
    eng::Object* holder = eng::createObject("LocalizationManager");
    holder->add<fk::LocalizationManager>()->LoadLocalizedText("localizedText_en");
    for (eng::Object* root : eng::allRootObjects()) fk::progress_ui::relocalize(root);
}

void tapAt(float seconds, std::string path) {
    // One timer object per tap: a second tween of one object would replace the first.
    eng::tween(eng::createObject("TapTimer")).moveZ(1, seconds).onComplete([path] {
        if (eng::Object* o = eng::findPath(path))
            for (const auto& b : o->behaviours()) b->onTap();
    });
}

}  // namespace screenshot_support
