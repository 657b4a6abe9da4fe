// The screen-fit sample scene: the background and width fits and the anchors
// on several window sizes, refitting on a resize, a frame without a window
// size, moving a customer's body between seat layers, the flickering light and
// the collider switch.
#include "state/screen_fit.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "platform/anim/particles.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "state/layer_manager.hpp"
#include "state/register_ui_hub.hpp"
#include "state/scene_components.hpp"
#include "state_test_support.hpp"

using namespace fk;
using state_tests::TempFolder;

namespace {

// The tests load a real scene, change the window size and compare scales and positions with values
// worked out from the camera. start() builds a driver and loads the scene, and resize() changes
// the window size and runs a frame, in which the fits and anchors adjust. Both sides of the
// comparison depend on the constants below, so a change to the scene's camera or sprites needs the
// same change here. The visible width is the visible height divided by the screen height and
// multiplied by the screen width.
constexpr const char* FitScene = "ScreenFitSample";
// The scene's camera: centred on (1, 2), 10 units high, at z -10.
constexpr float CameraX = 1, CameraY = 2, VisibleHeight = 10;
// The fitted sprites are 10 x 5 world units.
constexpr float SpriteW = 10, SpriteH = 5;

class ScreenFit : public ::testing::Test {
protected:
    // The scene's components can be created by name once their types are registered, so this comes
    // before start().
    void SetUp() override { registerUiHubTypes(); }

    void start(eng::Vec2 screen = {1920, 1080}) {
        // The old driver goes before the new one is made, so two engines never exist side by side.
        driver_.reset();
        eng::DriverOptions o = state_tests::savedIn(folder_.path());
        o.screen = screen;
        driver_ = std::make_unique<eng::TestDriver>(o);
        ASSERT_TRUE(driver_->loadScene(FitScene));
        // loadScene can return true and still report errors, so each of them is turned into a
        // failure of its own.
        for (const auto& e : driver_->engine().scenes().lastReport().errors) ADD_FAILURE() << e;
    }
    void resize(eng::Vec2 screen) {
        driver_->backend().setScreenSize(screen);
        // The new size takes effect in the frame that follows, so a check made without this step
        // would see the old fit.
        driver_->step();
    }
    eng::Object& object(const std::string& path) {
        eng::Object* o = driver_->find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    eng::Vec3 scaleOf(const std::string& path) { return object(path).localScale(); }

    // Declared before the driver and so destroyed after it: the folder is still there while the
    // engine shuts down.
    TempFolder folder_;
    std::unique_ptr<eng::TestDriver> driver_;
};

void expectNear(eng::Vec3 got, eng::Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what << ".x";
    EXPECT_NEAR(got.y, want.y, 1e-3) << what << ".y";
    EXPECT_NEAR(got.z, want.z, 1e-3) << what << ".z";
}

// For 1920 x 1080 this is 10 / 1080 * 1920 = 17.78 units, and for 1080 x 1920 it is 5.625.
float visibleWidth(eng::Vec2 screen) { return VisibleHeight / screen.y * screen.x; }

// Wide, tall, square and extra wide, so the width is tested both above and below the height.
const eng::Vec2 ScreenSizes[] = {{1920, 1080}, {1080, 1920}, {1000, 1000}, {2400, 1080}};

TEST_F(ScreenFit, SpritesFitTheVisibleAreaAndRefitOnEveryResize) {
    start();
    // 1920 x 1080 with orthographic size 5: 17.78 x 10 units visible.
    expectNear(scaleOf("/Background"), {1.778f, 2, 1}, "background");
    // The counter uses its width factor for both axes and gets a z scale of 0, while the
    // background stretches each axis by itself: 17.78 / 10 across and 10 / 5 up.
    expectNear(scaleOf("/Counter"), {1.778f, 1.778f, 0}, "counter");

    // All sizes run in one scene, so each fit starts from the scale left by the one before. A fit
    // that multiplied the current scale would drift from the second size on.
    for (eng::Vec2 screen : ScreenSizes) {
        SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
        resize(screen);
        // For 1080 x 1920 the factor is 5.625 / 10 = 0.5625.
        float w = visibleWidth(screen) / SpriteW;
        expectNear(scaleOf("/Background"), {w, VisibleHeight / SpriteH, 1}, "background");
        expectNear(scaleOf("/Counter"), {w, w, 0}, "counter");
    }
}

TEST_F(ScreenFit, AFrameWithoutAWindowSizeIsSkipped) {
    start();
    const eng::Vec3 fitted = scaleOf("/Background");
    const eng::Vec3 bell = object("/Bell").position();
    // A missing height matters even when the width is known, because the visible width is found by
    // dividing by the height. Both frames must leave scale and position as they were.
    resize({0, 0});
    resize({1920, 0});
    expectNear(scaleOf("/Background"), fitted, "background");
    expectNear(object("/Bell").position(), bell, "bell");

    // Skipping must not switch the fit off: the next usable size gives 13.33 / 10 = 1.333 across.
    resize({800, 600});
    expectNear(scaleOf("/Background"), {visibleWidth({800, 600}) / SpriteW, 2, 1}, "background");
}

TEST_F(ScreenFit, AWindowWithoutSizeAtStartFitsOnceItHasOne) {
    start({0, 0});
    // No fit has happened, so the scale from the scene is still in place and not zero or infinite.
    expectNear(scaleOf("/Background"), {1, 1, 1}, "background as authored");
    resize({1920, 1080});
    expectNear(scaleOf("/Background"), {1.778f, 2, 1}, "background");
    expectNear(scaleOf("/Counter"), {1.778f, 1.778f, 0}, "counter");
}

struct AnchorCase {
    MyAnchorPoint anchor;
    float vx, vy;  // viewport point: from the left, from the bottom
};

const AnchorCase AnchorCases[] = {
    {MyAnchorPoint::LeftBottom, 0, 0},    {MyAnchorPoint::RightBottom, 1, 0},     {MyAnchorPoint::TopLeft, 0, 1},
    {MyAnchorPoint::TopRight, 1, 1},      {MyAnchorPoint::CenterBottom, 0.5f, 0}, {MyAnchorPoint::CenterTop, 0.5f, 1},
    {MyAnchorPoint::CenterLeft, 0, 0.5f}, {MyAnchorPoint::CenterRight, 1, 0.5f},  {MyAnchorPoint::Center, 0.5f, 0.5f},
};

TEST_F(ScreenFit, AnchorsPinToNinePointsTenUnitsInFrontOfTheCamera) {
    start();
    const float w = visibleWidth({1920, 1080});
    // Placed when the scene started.
    expectNear(object("/Clock").position(), {CameraX, CameraY, 0}, "clock at the centre");
    expectNear(object("/Bell").position(), {CameraX + w / 2, CameraY + VisibleHeight / 2, 0}, "bell top right");

    auto* anchor = object("/Clock").get<MySetAnchor>();
    for (const auto& c : AnchorCases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        anchor->_MyAnchorPoint = c.anchor;
        // Called directly, so the position can be checked at once without running a frame.
        anchor->SetAnchorMethod();
        // Half is subtracted because the camera sits at the middle of the view. Top right gives 1
        // + 0.5 * 17.78 = 9.89 and 2 + 0.5 * 10 = 7; z is -10 + 10 = 0.
        expectNear(object("/Clock").position(),
                   {CameraX + (c.vx - 0.5f) * w, CameraY + (c.vy - 0.5f) * VisibleHeight, 0}, "clock");
    }

    const eng::Vec3 before = object("/Clock").position();
    // A number outside the enumerators. The table ends with Center, so the clock should stay at
    // the camera's middle.
    anchor->_MyAnchorPoint = static_cast<MyAnchorPoint>(42);
    anchor->SetAnchorMethod();
    expectNear(object("/Clock").position(), before, "an unknown anchor leaves it");

    // Nothing calls SetAnchorMethod for the bell here; it follows the window by itself to x = 1 +
    // 5.625 / 2 = 3.81.
    resize({1080, 1920});
    expectNear(object("/Bell").position(), {CameraX + visibleWidth({1080, 1920}) / 2, CameraY + 5, 0},
               "bell after the resize");
}

// A camera that keeps a least width (a kitchen that must fit any window) grows
// taller on narrow windows and stays as authored on wide ones; the fits follow.
TEST_F(ScreenFit, ACameraWithALeastWidthKeepsItVisibleOnEveryWindow) {
    constexpr float LeastWidth = 16;
    struct Case {
        eng::Vec2 screen;
        float visibleHeight;  // world units
    };
    const Case cases[] = {
        {{800, 600}, LeastWidth * 600 / 800},   // 4:3: taller than authored
        {{1000, 1000}, LeastWidth},             // square
        {{1920, 1080}, VisibleHeight},          // 16:9 already shows 17.8 units across
        {{2520, 1080}, VisibleHeight},          // 21:9: wider, as authored
        {{1600, 1000}, VisibleHeight},          // exactly the least width
    };
    start();
    // Set on the running camera, so it takes effect with the first resize of the loop.
    object("/Main Camera").get<eng::Camera>()->minVisibleWidth = LeastWidth;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + " x " + std::to_string(c.screen.y));
        resize(c.screen);
        driver_->step();  // the fits follow the camera's new view
        const eng::Engine& e = driver_->engine();
        // At 800 x 600 the authored height of 10 would show 13.33 units across, less than 16. The
        // height grows to 16 * 600 / 800 = 12, a half height of 6.
        EXPECT_NEAR(e.camera.halfHeight * 2, c.visibleHeight, 1e-3);
        float w = c.visibleHeight / c.screen.y * c.screen.x;
        EXPECT_GE(w, LeastWidth - 1e-3);
        // The left and right edges of the window are the least width's edges or beyond.
        EXPECT_LE(e.screenToWorld({0, c.screen.y / 2}).x, CameraX - LeastWidth / 2 + 1e-3);
        // The camera stays centred on x = 1, so the least width reaches from -7 to 9 and both
        // window edges have to lie there or further out.
        EXPECT_GE(e.screenToWorld({c.screen.x, c.screen.y / 2}).x, CameraX + LeastWidth / 2 - 1e-3);
        expectNear(scaleOf("/Background"), {w / SpriteW, c.visibleHeight / SpriteH, 1}, "background");
        expectNear(object("/Bell").position(), {CameraX + w / 2, CameraY + c.visibleHeight / 2, 0}, "bell top right");
    }
}

TEST_F(ScreenFit, AnchorsAreNamedInContent) {
    start();
    EXPECT_EQ(object("/Bell").get<MySetAnchor>()->_MyAnchorPoint, MyAnchorPoint::TopRight);
    // The anchor is saved by name and not by number, so renumbering the enumerators leaves saved
    // content readable, while renaming one does not.
    eng::Json saved = eng::FieldCodec<MyAnchorPoint>::save(MyAnchorPoint::CenterLeft);
    EXPECT_EQ(saved, "CenterLeft");
}

TEST_F(ScreenFit, MoveToLayerMovesTheWholeBody) {
    start();
    auto* layers = object("/Customer").get<LayerManager>();
    ASSERT_EQ(layers->root.get(), &object("/Customer")) << "its own object, set when it starts";
    auto layerOf = [this](const std::string& path) { return object(path).get<eng::Renderer>()->sortingLayer; };
    // Renderers at several depths, including the root itself, so a move that stops at the direct
    // children is noticed.
    const char* parts[] = {"/Customer", "/Customer/Body/Face", "/Customer/Body/Zzz", "/Customer/Hearts",
                           "/Customer/Bubble"};

    // The same body is moved three times in a row and ends on L1, the layer the next checks rely
    // on.
    for (const char* seat : {"L3", "L5", "L1"}) {
        SCOPED_TRACE(seat);
        layers->MoveToLayer(layers->root.get(), seat);
        for (const char* part : parts) EXPECT_EQ(layerOf(part), seat) << part;
    }
    // Only what is below the object it is given.
    layers->MoveToLayer(&object("/Customer/Body"), "L2");
    // The parts under Body change, while the customer and its bubble keep L1 from the loop: the
    // move goes down from the given object and not up or sideways.
    EXPECT_EQ(layerOf("/Customer/Body/Face"), "L2");
    EXPECT_EQ(layerOf("/Customer/Body/Zzz"), "L2");
    EXPECT_EQ(layerOf("/Customer"), "L1");
    EXPECT_EQ(layerOf("/Customer/Bubble"), "L1");
    // A null object has to be accepted; the call need only return, as nothing is checked after it.
    layers->MoveToLayer(nullptr, "L4");
}

TEST_F(ScreenFit, ColliderSwitchAndLight) {
    start();
    // One door starts open and one shut, so a switch that gave every collider the same state would
    // fail one of the two checks.
    EXPECT_TRUE(object("/OpenDoor").get<eng::BoxCollider2D>()->enabled());
    EXPECT_FALSE(object("/ShutDoor").get<eng::BoxCollider2D>()->enabled());

    auto* light = object("/Lamp").get<LightControl>();
    // Collects the distinct values over 30 frames. The range check alone would also pass for a
    // light stuck at one value, so more than one must turn up.
    std::set<float> seen;
    for (int i = 0; i < 30; ++i) {
        driver_->step();
        EXPECT_GE(light->nRand, 4);
        EXPECT_LE(light->nRand, 5);
        seen.insert(light->nRand);
    }
    EXPECT_GT(seen.size(), 1u);
}

}  // namespace
