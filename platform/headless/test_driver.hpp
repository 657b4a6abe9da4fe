// Drives the engine frame by frame for tests and scenarios: loads scenes, steps
// frames or game seconds, taps objects by path or screen points, presses back,
// and reads active flags, preferences and save files.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/engine.hpp"
#include "platform/headless/headless_backend.hpp"

namespace eng {

struct DriverOptions {
    std::filesystem::path contentDir;
    std::vector<std::filesystem::path> assetRoots;
    std::filesystem::path saveDir;  // empty: a fresh temporary folder, removed afterwards
    bool keepSaveDir = false;
    uint64_t seed = 1;
    double frameTime = 1.0 / 60.0;
    Vec2 screen{1920, 1080};
    std::optional<DateTime> deviceTime;  // a fixed device clock when set
    // The packages found here are mounted for the driver's whole life, so that
    // their scenes load by name without a download (empty: none).
    std::filesystem::path packagesDir;
};

class TestDriver {
public:
    explicit TestDriver(DriverOptions options);
    ~TestDriver();

    Engine& engine() { return *engine_; }
    HeadlessBackend& backend() { return backend_; }
    const std::filesystem::path& saveDir() const { return saveDir_; }
    FixedDeviceClock* deviceClock() { return clock_; }

    // Loads a scene and steps until it is active; false when the load failed.
    bool loadScene(const std::string& name, int maxFrames = 600);
    void step(int frames = 1);
    // Steps frames until this much game time has passed (at least one frame).
    void advance(double gameSeconds);
    // Steps until the condition holds; false after maxFrames.
    bool stepUntil(const std::function<bool()>& condition, int maxFrames = 100000);

    Object* find(const std::string& path) const;  // "/Root/Child"
    bool active(const std::string& path) const;
    // Taps an object: presses and releases at its screen point (its collider's
    // centre, or a point that the UI module reports for UI controls).
    bool tap(const std::string& path);
    void tapScreen(Vec2 screen);
    void press(Vec2 screen);
    void drag(Vec2 screen);
    void release(Vec2 screen);
    void pressBack();
    // Turns the mouse wheel over a screen point (notches; y > 0 away from the user).
    void turnWheel(Vec2 screen, Vec2 notches);
    // Presses the key with this character for one frame.
    void pressKey(char key);
    std::optional<std::string> readSaveFile(const std::string& name) const;

    // Where a UI module says an object is on screen (set by the UI layer).
    static void setScreenPointProvider(std::function<std::optional<Vec2>(Object&)> provider);

private:
    DriverOptions options_;
    std::filesystem::path saveDir_;
    bool ownsSaveDir_ = false;
    HeadlessBackend backend_;
    std::unique_ptr<Engine> engine_;
    FixedDeviceClock* clock_ = nullptr;
};

}  // namespace eng
