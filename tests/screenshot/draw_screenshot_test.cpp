// The SDL backend draws the world in sorting order: a real window (under Xvfb in
// CI), read back pixel by pixel.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/draw/sprite_renderer.hpp"
#include "screenshot_support.hpp"
#include "support/engine_test.hpp"

using namespace eng;
using namespace screenshot_support;

namespace {

// Runs a small scene in a real window and compares single pixels of the picture read back with the
// colours the sorting rules call for. The guard replaces the global sorting layers and restores
// them when a test ends, so each test declares it before running the scene. Both tests share one
// request; the second also alters two sprites through the prepare hook. A skipped or failed run
// ends the test before any pixel is read.
class LayersGuard {
public:
    // The old names are copied in the initialiser, before the body replaces them; the destructor
    // depends on that order.
    explicit LayersGuard(std::vector<std::string> layers) : saved_(sortingLayers().names()) { sortingLayers().set(std::move(layers)); }
    ~LayersGuard() { sortingLayers().set(saved_); }

private:
    std::vector<std::string> saved_;
};

ShotRequest drawShot() {
    ShotRequest r;
    r.content = testing_support::testContent();
    r.content.assetRoots = {FK_GENERATED_DIR};  // the generated "white" picture
    r.scene = "DrawShot";
    r.png = "draw_order.png";
    return r;
}

TEST(DrawScreenshot, SpritesOverlapInSortingOrder) {
    LayersGuard layers({"Background", "Default"});
    Shot shot = runScene(drawShot());
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    // The probes are fixed pixel positions, so they mean nothing at another picture size.
    ASSERT_EQ(shot.pixels.width, 1280);
    ASSERT_EQ(shot.pixels.height, 720);
    EXPECT_TRUE(std::filesystem::exists(shot.png));

    // 72 pixels a unit, the world origin at (640, 360).
    struct Probe {
        const char* what;
        int x, y;
        Capture::Pixel want;
    };
    // For example, (854, 360) is 214 pixels right of the origin, 214 / 72 = 2.97 units.
    const Probe probes[] = {
        {"the camera's background", 100, 100, {0x20, 0x28, 0x30}},
        {"blue alone", 500, 360, {0, 0, 255}},
        {"red alone", 800, 360, {255, 0, 0}},
        // The 4-pixel picture is stretched 72 times: edge pixels must not blend with atlas neighbours.
        {"red right up to its edge", 854, 360, {255, 0, 0}},
        {"blue right up to its edge", 425, 218, {0, 0, 255}},
        {"red over blue: higher order, though earlier in the scene", 600, 250, {255, 0, 0}},
        {"green under both: an earlier sorting layer", 620, 360, {255, 0, 0}},
        {"the body's part over red: its group's order counts, not its own", 690, 360, {255, 255, 0}},
        {"the masked sprite inside the mask", 1036, 360, {0, 255, 255}},
        {"the masked sprite outside the mask", 964, 360, {0x20, 0x28, 0x30}},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(near(shot.at(p.x, p.y), p.want)) << p.what << ": " << describe(shot.at(p.x, p.y)) << " at " << p.x
                                                     << ", " << p.y << " in " << shot.png;
}

TEST(DrawScreenshot, TheWindowFollowsARuntimeChange) {
    LayersGuard layers({"Background", "Default"});
    ShotRequest r = drawShot();
    r.png = "draw_order_changed.png";
    r.prepare = [](Engine&) {
        findPath("/Blue")->get<Renderer>()->sortingOrder = 3;  // now over red
        findPath("/Red")->get<SpriteRenderer>()->flipX = true;
    };
    Shot shot = runScene(r);
    if (shot.skipped) GTEST_SKIP() << shot.error;
    ASSERT_TRUE(shot.error.empty()) << shot.error;
    // This point is red in the test above, so blue here proves the new order took effect.
    EXPECT_TRUE(near(shot.at(600, 250), {0, 0, 255})) << describe(shot.at(600, 250));
    // Flipping must leave red covering this point, as it does unflipped.
    EXPECT_TRUE(near(shot.at(800, 360), {255, 0, 0})) << describe(shot.at(800, 360));
}

}  // namespace
