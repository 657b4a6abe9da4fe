// Pointer routing (UI first, then the topmost collider), drags, the back key,
// screen and world conversion and raycasts.
#include <gtest/gtest.h>

#include "platform/core/world2d.hpp"
#include "support/engine_test.hpp"

using namespace eng;

namespace {

// Taps, drags and keys go in through TestDriver, and their effects are read back from recorders:
// Touchable lists the callbacks a world object receives, and FakeUi counts what a UI target takes.
// The fixture's box puts a collider, a renderer and a Touchable on one object, so that the hit
// area and the draw order belong to the same thing. The tests run a step after creating boxes and
// before pressing on them. Screen positions come from worldToScreen, which keeps the tests free of
// fixed pixel values.
class Touchable : public Behaviour {
public:
    std::vector<std::string> events;
    void onTap() override { events.push_back("tap"); }
    void onDrag(const PointerEvent&) override { events.push_back("drag"); }
    void onRelease(const PointerEvent&) override { events.push_back("release"); }
};

// The return value of pointerDown decides the routing: true claims the pointer, and false lets it
// pass on to the world.
class FakeUi : public PointerTarget {
public:
    Rect area;
    int downs = 0, ups = 0;
    bool pointerDown(Vec2 s) override {
        if (!area.contains(s)) return false;
        ++downs;
        return true;
    }
    void pointerMove(Vec2) override {}
    void pointerUp(Vec2) override { ++ups; }
};

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs for each test but the type registry lasts for the whole process, so the types
        // are added only once.
        static bool registered = false;
        if (!registered) {
            testing_support::registerTestTypes();
            registry().add<Touchable>("TestTouchable");
            registered = true;
        }
        // Later names draw above earlier ones, which is why Popup at order 0 beats Background at
        // order 50.
        sortingLayers().set({"Background", "Default", "Popup"});
    }
    // The layer list is shared by the whole process, so it is put back for the tests that follow.
    void TearDown() override { sortingLayers().set({"Default"}); }

    // The collider is 2 by 2 around the given point, so it reaches one unit to each side.
    Touchable* box(const std::string& name, Vec2 at, const std::string& layer, int order) {
        Object* o = createObject(name);
        o->setLocalPosition({at, 0});
        o->add<BoxCollider2D>()->size = {2, 2};
        auto* r = o->add<Renderer>();
        r->sortingLayer = layer;
        r->sortingOrder = order;
        return o->add<Touchable>();
    }
    TestDriver driver{testing_support::testContent()};
};

TEST_F(Input, TapGoesToTheTopmostColliderByDrawOrder) {
    struct Case {
        const char* lowerLayer;
        int lowerOrder;
        const char* upperLayer;
        int upperOrder;
    };
    // "upper" must win in each case: by layer, by order within a layer, by scene order on a tie.
    const Case cases[] = {{"Background", 50, "Popup", 0}, {"Default", 1, "Default", 2}, {"Default", 0, "Default", 0}};
    for (const auto& c : cases) {
        Touchable* lower = box("lower", {0, 0}, c.lowerLayer, c.lowerOrder);
        Touchable* upper = box("upper", {0.5f, 0}, c.upperLayer, c.upperOrder);
        driver.step();
        // The lower box covers x from -1 to 1 and the upper one from -0.5 to 1.5. A tap at 0.2 is
        // inside both, while -0.8 is inside the lower one only.
        driver.tapScreen(driver.engine().worldToScreen({0.2f, 0}));
        EXPECT_EQ(upper->events, (std::vector<std::string>{"tap", "release"})) << c.upperLayer << c.upperOrder;
        EXPECT_TRUE(lower->events.empty());
        // Outside the upper box only the lower one is hit.
        driver.tapScreen(driver.engine().worldToScreen({-0.8f, 0}));
        // The two events are a tap and a release from the second tap, since the list was still
        // empty after the first.
        EXPECT_EQ(lower->events.size(), 2u);
        destroy(&lower->object());
        destroy(&upper->object());
        // Destroyed objects stay until the frame ends, so without this step the old boxes could
        // still be hit in the next case.
        driver.step();
    }
}

TEST_F(Input, UiTakesThePointerBeforeTheWorld) {
    Touchable* world = box("world", {0, 0}, "Default", 0);
    driver.step();
    FakeUi ui;
    Vec2 centre = driver.engine().worldToScreen({0, 0});
    // The rectangle is given as corner and size, making a square of 20 pixels around the centre.
    // The later tap 40 pixels to the right is therefore outside it.
    ui.area = {centre.x - 10, centre.y - 10, 20, 20};
    driver.engine().setPointerTarget(&ui);
    driver.tapScreen(centre);
    EXPECT_EQ(ui.downs, 1);
    EXPECT_EQ(ui.ups, 1);
    EXPECT_TRUE(world->events.empty());
    driver.tapScreen(centre + Vec2{40, 0});  // beside the UI, still on the box
    EXPECT_EQ(world->events.size(), 2u);
    // The engine outlives the local ui, so its pointer must be dropped before the function
    // returns.
    driver.engine().setPointerTarget(nullptr);
}

TEST_F(Input, DragAndReleaseGoToThePressedObject) {
    Touchable* t = box("t", {0, 0}, "Default", 0);
    driver.step();
    Vec2 s = driver.engine().worldToScreen({0, 0});
    driver.press(s);
    EXPECT_TRUE(driver.engine().pointerHeld());
    driver.drag(s + Vec2{300, 0});  // off the box, still the same gesture
    driver.release(s + Vec2{300, 0});
    // The tap comes before the drag, so it is sent on the press and does not wait to see whether
    // the finger moves.
    EXPECT_EQ(t->events, (std::vector<std::string>{"tap", "drag", "release"}));
    EXPECT_FALSE(driver.engine().pointerHeld());
}

TEST_F(Input, InactiveOrDisabledCollidersAreNotHit) {
    Touchable* t = box("t", {0, 0}, "Default", 0);
    driver.step();
    Vec2 s = driver.engine().worldToScreen({0, 0});
    t->object().get<BoxCollider2D>()->setEnabled(false);
    driver.tapScreen(s);
    // The collider is switched on again so that the second tap tests the inactive object alone.
    // Neither change is followed by a step, so both must count at once.
    t->object().get<BoxCollider2D>()->setEnabled(true);
    t->object().setActive(false);
    driver.tapScreen(s);
    EXPECT_TRUE(t->events.empty());
}

TEST_F(Input, BackKeyIsAOneFrameQuery) {
    driver.pressBack();
    EXPECT_TRUE(driver.engine().backPressed());
    driver.step();
    EXPECT_FALSE(driver.engine().backPressed());
}

TEST_F(Input, AKeyIsPressedForTheFrameItCameInWhateverTheCaseOfItsLetter) {
    driver.pressKey('Z');
    EXPECT_TRUE(driver.engine().keyPressed('z'));
    EXPECT_TRUE(driver.engine().keyPressed('Z'));
    EXPECT_FALSE(driver.engine().keyPressed('a'));
    driver.step();
    // A key query holds for one frame only, like the back key.
    EXPECT_FALSE(driver.engine().keyPressed('z'));
}

TEST_F(Input, ScreenAndWorldConvertBothWays) {
    // The camera looks at (1, 2) and shows 5 units above and below it. That point lands in the
    // middle of a 1920 by 1080 screen.
    driver.engine().camera = {{1, 2}, 5};
    Vec2 screen = driver.engine().worldToScreen({1, 2});
    EXPECT_FLOAT_EQ(screen.x, 960);
    EXPECT_FLOAT_EQ(screen.y, 540);
    Vec2 top = driver.engine().screenToWorld({960, 0});
    // Screen y grows downwards and world y upwards, so the top row is 2 + 5 = 7.
    EXPECT_FLOAT_EQ(top.y, 7);
    Vec2 back = driver.engine().screenToWorld(driver.engine().worldToScreen({-3.5f, 4.25f}));
    EXPECT_NEAR(back.x, -3.5f, 1e-4);
    EXPECT_NEAR(back.y, 4.25f, 1e-4);
}

TEST_F(Input, RaycastFiltersByLayerAndTag) {
    Object* near = createObject("near");
    near->setLocalPosition({3, 0, 0});
    near->add<CircleCollider2D>()->radius = 0.5f;
    near->layer = 2;
    Object* far = createObject("far");
    far->setLocalPosition({6, 0, 0});
    far->add<BoxCollider2D>();
    far->tag = "Customer";
    driver.step();
    auto hit = [&](int mask, const std::string& tag) {
        // The ray starts at the origin, and the nearest collider that passes both filters wins. No
        // hit gives null, shown here as a dash.
        Behaviour* b = driver.engine().raycast({0, 0}, {1, 0}, 100, mask, tag);
        return b ? b->object().name() : std::string("-");
    };
    EXPECT_EQ(hit(-1, ""), "near");
    // The mask has one bit for each layer. Clearing bit 2 hides near, which is on layer 2, while
    // -1 has all bits set.
    EXPECT_EQ(hit(~(1 << 2), ""), "far");
    EXPECT_EQ(hit(-1, "Customer"), "far");
    // The circle's edge is at 3 - 0.5 = 2.5, just beyond a ray of length 2.
    EXPECT_EQ(driver.engine().raycast({0, 0}, {1, 0}, 2, -1, "") , nullptr) << "too short";
    EXPECT_EQ(driver.engine().raycast({0, 0}, {-1, 0}, 100, -1, ""), nullptr) << "behind";
}

}  // namespace
