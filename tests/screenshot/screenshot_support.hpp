// Runs a scene in a real SDL window and reads back what it shows, for tests that
// check pixels. Needs a display (CI runs the screenshot tests under xvfb-run);
// without one the result says skipped, and the test calls GTEST_SKIP:
//
//   Shot shot = runScene({.content = testing_support::testContent(), .scene = "DrawShot", .png = "draw.png"});
//   if (shot.skipped) GTEST_SKIP() << shot.error;
//   ASSERT_TRUE(shot.error.empty()) << shot.error;
//   EXPECT_TRUE(near(shot.at(640, 360), {255, 0, 0}));
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/routine.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/sdl/sdl_backend.hpp"
#include "platform/ui/ui.hpp"

namespace screenshot_support {

struct ShotRequest {
    eng::DriverOptions content;  // content folder, asset roots, seed and frame time (a fixed step)
    std::string scene;
    double seconds = 0.25;       // game time to run after the scene has loaded
    int width = 1280, height = 720;
    std::string png;             // file name under screenshotFolder(); empty: not written
    // Runs once the scene is active, before the timed run (place objects, set values).
    std::function<void(eng::Engine&)> prepare;
};

struct Shot {
    bool skipped = false;      // no display: error says why
    std::string error;
    eng::Capture pixels;
    std::filesystem::path png;  // where it was written
    eng::Capture::Pixel at(int x, int y) const { return pixels.at(x, y); }
};

// screenshots/ in the folder the tests run in (the build tree).
std::filesystem::path screenshotFolder();

Shot runScene(const ShotRequest& request);

// Each channel within tolerance of the expected red, green and blue.
bool near(eng::Capture::Pixel p, eng::Capture::Pixel want, int tolerance = 3);
std::string describe(eng::Capture::Pixel p);
// Pixels inside a rectangle much darker than a light panel (the strokes of dark text on it).
int darkPixels(const Shot& shot, const eng::Rect& r);

// Where a UI object stands on the screen (an empty rectangle without the object).
eng::Rect screenRect(const std::string& path);
// Copies a shot beside the README, to docs/screenshots/<name>.
void keepForDocs(const Shot& shot, const std::string& name);
// A save folder of its own for one shot, empty.
std::filesystem::path freshSaves(const std::string& name);
// The English texts, as the splash would have loaded them for the run.
void inEnglish();
// Runs `what` once, `seconds` into the shot.
void after(float seconds, std::function<void()> what);
// A tap on every behaviour of the object at `path`, `seconds` into the shot.
void tapAt(float seconds, std::string path);
// A click on the button at `path` (a failure when there is none).
void press(const std::string& path);

// A world's gameplay scene at one level, as the level map opens it: the
// run-wide level constants set (the test holds a state_tests::ConstantsGuard),
// the game's content, and a save folder of its own named `saves` (empty: a
// temporary one).
ShotRequest levelShot(const std::string& world, int level, int targetCoins, const std::string& saves);
// The Burger Diner's store screen with its lessons taken, written to `png`
// (and a save folder of that name): 0.2 s after the screen has started, the
// wallet holds `coins` and `gems`, the kitchen store is opened by its button,
// then `taps` runs, a routine of the test's.
ShotRequest dinerStore(const std::string& png, int coins, int gems, std::function<eng::Routine()> taps);
// Runs the shot and keeps its picture (request.png) beside the README; skips
// the test without a display.
void shootForDocs(const ShotRequest& request);

// The window alone, for tests of the backend itself; nullptr and the reason when there is no display.
std::unique_ptr<eng::SdlBackend> openWindow(std::string& whyNot, int width = 640, int height = 360);

}  // namespace screenshot_support
