/*
 * Runs an engine on the headless backend and lets a test move it one frame at a time. The
 * constructor settles the save folder before it builds the engine on it, and the destructor takes
 * them down in the opposite order. Input helpers queue an event and then step, so the engine has
 * run a frame with it when they return. Tapping by path first turns the object into a screen
 * point, then goes through the same press and release as a tap on raw coordinates.
 */
#include "platform/headless/test_driver.hpp"

#include <fstream>
#include <random>
#include <sstream>

#include "platform/core/content_package.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world2d.hpp"

namespace eng {

namespace {
// Shared by all drivers, as its setter is static; while it is empty, tap() relies on colliders
// alone.
std::function<std::optional<Vec2>(Object&)> g_screenPoint;

std::filesystem::path freshTempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto p = base / ("fk-test-" + std::to_string(rd()));
        // create_directory returns false when the folder already exists, which leads to another
        // number; other errors throw and so end the loop.
        if (std::filesystem::create_directory(p)) return p;
    }
}
}  // namespace

void TestDriver::setScreenPointProvider(std::function<std::optional<Vec2>(Object&)> provider) {
    g_screenPoint = std::move(provider);
}

TestDriver::TestDriver(DriverOptions options)
    : options_(std::move(options)), backend_(options_.screen, options_.frameTime) {
    saveDir_ = options_.saveDir;
    if (saveDir_.empty()) {
        saveDir_ = freshTempDir();
        // Only a folder made here may be deleted later; one named by the caller is left in place.
        ownsSaveDir_ = !options_.keepSaveDir;
    }
    EngineConfig cfg;
    cfg.contentDir = options_.contentDir;
    cfg.assetRoots = options_.assetRoots;
    cfg.saveDir = saveDir_;
    cfg.seed = options_.seed;
    engine_ = std::make_unique<Engine>(backend_, cfg);
    if (options_.deviceTime) {
        auto clock = std::make_unique<FixedDeviceClock>(*options_.deviceTime);
        // The raw pointer is taken before ownership moves to the engine, so deviceClock() may be
        // used only while the engine lives.
        clock_ = clock.get();
        engine_->setDeviceClock(std::move(clock));
    }
    if (!options_.packagesDir.empty()) mountPackageFolder(engine_->scenes(), options_.packagesDir);
}

TestDriver::~TestDriver() {
    // The engine goes first, so that its save folder is not deleted under it. The error code keeps
    // a failed removal from throwing out of the destructor.
    engine_.reset();
    if (ownsSaveDir_) {
        std::error_code ec;
        std::filesystem::remove_all(saveDir_, ec);
    }
}

bool TestDriver::loadScene(const std::string& name, int maxFrames) {
    auto load = engine_->scenes().load(name);
    for (int i = 0; i < maxFrames && !load->done; ++i) engine_->step();
    // Running out of frames counts as failure too, just like a load that reports one.
    if (!load->done || load->failed) return false;
    engine_->step();  // the frame in which the new scene's behaviours start
    return true;
}

void TestDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->step();
}

void TestDriver::advance(double gameSeconds) {
    // Thirty frames of 1/60 s may add up to slightly less than 0.5; the small slack avoids a
    // thirty-first.
    double end = engine_->time.time + gameSeconds - 1e-9;
    int guard = 0;
    do {
        // A time scale of zero ends the loop, because game time would never reach the end; the
        // guard bounds very slow progress.
        engine_->step();
    } while (engine_->time.time < end && ++guard < 10'000'000 && engine_->time.timeScale > 0);
}

bool TestDriver::stepUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // Tested before each step and once after the last, so a condition that already holds costs
        // no frame.
        if (condition()) return true;
        engine_->step();
    }
    return condition();
}

Object* TestDriver::find(const std::string& path) const { return findPath(path); }

bool TestDriver::active(const std::string& path) const {
    Object* o = find(path);
    return o && o->activeInHierarchy();
}

bool TestDriver::tap(const std::string& path) {
    Object* o = find(path);
    if (!o) {
        logWarning("tap: no object at ", path);
        return false;
    }
    std::optional<Vec2> point;
    if (g_screenPoint) point = g_screenPoint(*o);
    if (!point) {
        // The collider's offset is local to the object, hence the transform to world space before
        // the camera maps it to the screen.
        if (auto* c = o->get<Collider2D>()) point = engine_->worldToScreen(o->transformPoint(c->offset));
    }
    if (!point) {
        logWarning("tap: ", path, " has no collider or UI rectangle");
        return false;
    }
    tapScreen(*point);
    return true;
}

void TestDriver::tapScreen(Vec2 screen) {
    // Each call steps once, so the press and the release fall in separate frames.
    press(screen);
    release(screen);
}

void TestDriver::press(Vec2 screen) {
    backend_.queue({InputEvent::Kind::PointerDown, screen});
    engine_->step();
}

void TestDriver::drag(Vec2 screen) {
    backend_.queue({InputEvent::Kind::PointerMove, screen});
    engine_->step();
}

void TestDriver::release(Vec2 screen) {
    backend_.queue({InputEvent::Kind::PointerUp, screen});
    engine_->step();
}

void TestDriver::pressBack() {
    backend_.queue({InputEvent::Kind::Back, {}});
    engine_->step();
}

void TestDriver::turnWheel(Vec2 screen, Vec2 notches) {
    InputEvent e{InputEvent::Kind::Wheel, screen};
    e.wheel = notches;
    backend_.queue(e);
    engine_->step();
}

void TestDriver::pressKey(char key) {
    InputEvent e{InputEvent::Kind::Key, {}};
    e.key = key;
    backend_.queue(e);
    engine_->step();
}

std::optional<std::string> TestDriver::readSaveFile(const std::string& name) const {
    std::ifstream in(saveDir_ / name, std::ios::binary);
    // A missing file gives nullopt, while an empty one gives an empty string.
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace eng
