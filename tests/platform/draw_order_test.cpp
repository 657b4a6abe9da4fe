// The world pass draws sprites by sorting layer, order in layer and scene order,
// and a sorting group's subtree as one unit.
#include "platform/core/log.hpp"
#include "platform/draw/world_view.hpp"
#include "draw_fixture.hpp"

using namespace eng;
using draw_testing::DrawTest;

namespace {

using Order = std::vector<std::string>;

// The scene is checked right after loading, without a step of its own.
TEST_F(DrawTest, SpritesDrawByLayerThenOrderThenSceneOrderWithGroupsAsOneUnit) {
    ASSERT_TRUE(d().loadScene("DrawOrder"));
    // Body sorts as one unit at Default 1, so its Front-layer arm stays below D;
    // inside it the Hand group (Default -1) comes first, then the parts by their own order.
    EXPECT_EQ(drawn(), (Order{"/Back", "/C", "/A", "/B", "/Body/Hand/Palm", "/Body/Hand/Thumb", "/Body/Torso",
                              "/Body/Head", "/Body/Arm", "/D", "/Top"}));
}

TEST_F(DrawTest, SortingChangesApplyFromTheNextFrame) {
    ASSERT_TRUE(d().loadScene("DrawOrder"));
    // Each change tests one sorting key. A moves to the Front layer, B passes D within Default,
    // and the whole of Body goes below Back with its inner order unchanged. Hidden joins at its
    // own place once active.
    setSortingLayerRecursive(*find("/A"), "Front");
    find("/B")->get<SpriteRenderer>()->sortingOrder = 5;
    find("/Body")->get<SortingGroup>()->sortingLayer = "Background";
    find("/Hidden")->setActive(true);
    d().step();
    EXPECT_EQ(drawn(), (Order{"/Body/Hand/Palm", "/Body/Hand/Thumb", "/Body/Torso", "/Body/Head", "/Body/Arm", "/Back",
                              "/C", "/Hidden", "/D", "/B", "/A", "/Top"}));
}

TEST_F(DrawTest, ADisabledSortingGroupLetsItsPartsSortOnTheirOwn) {
    ASSERT_TRUE(d().loadScene("DrawOrder"));
    // Both groups have to go off: with only the outer one disabled, Hand would still sort as a
    // unit. On their own, the Front-layer arm rises above Top and the thumb above D.
    find("/Body")->get<SortingGroup>()->setEnabled(false);
    find("/Body/Hand")->get<SortingGroup>()->setEnabled(false);
    d().step();
    EXPECT_EQ(drawn(), (Order{"/Back", "/C", "/A", "/B", "/Body/Torso", "/Body/Hand/Palm", "/Body/Head", "/D",
                              "/Body/Hand/Thumb", "/Top", "/Body/Arm"}));
}

TEST_F(DrawTest, OtherWorldRenderersDrawInTheSameOrder) {
    // A renderer that is not a sprite. It draws a quad of one pixel and puts "marker " before its
    // path as the source, which is how the test finds it in the draw list.
    struct Marker : Renderer, WorldDrawable {
        void drawWorld(const WorldView& view, DrawList& out) override {
            Vec2 c = view.toScreen(object().position().xy());
            Vec2 corners[4] = {c, c + Vec2{1, 0}, c + Vec2{1, 1}, c + Vec2{0, 1}}, uv[4];
            out.quad({}, corners, uv, Color::white(), "marker " + object().path());
        }
    };
    // The registry outlives a single test, so the type is added once per process.
    static bool registered = false;
    if (!registered) registry().add<Marker, Renderer>("TestDrawMarker");
    registered = true;
    ASSERT_TRUE(d().loadScene("DrawOrder"));
    Object* o = createObject("M");
    o->add<Marker>()->sortingOrder = 2;  // ties with D, and is first in the scene
    o->setSiblingIndex(0);
    d().step();
    Order order = drawn();
    // Position in the draw order; a name that was not drawn gives the size of the list.
    auto at = [&](const std::string& s) { return std::find(order.begin(), order.end(), s) - order.begin(); };
    // Exactly one place before D: layer and order are equal, so scene order decides, across
    // different kinds of renderer.
    EXPECT_EQ(at("marker /M"), at("/D") - 1);
}

TEST_F(DrawTest, MasksClipTheRenderersThatAreVisibleInsideThem) {
    ASSERT_TRUE(d().loadScene("DrawMask"));
    // 1080 pixels for 10 units: 108 per unit, the origin at (960, 540).
    EXPECT_EQ(drawn(), (Order{"/Inside", "/Plain"})) << "a masked sprite outside every mask is not drawn";
    const DrawBatch* inside = batchOf("/Inside");
    ASSERT_TRUE(inside);
    EXPECT_TRUE(inside->clipped);
    // 1014 is 54 pixels, half a unit, right of the origin, and a width of 54 ends at one unit.
    // From 486 the height of 108 is one unit, centred on the origin.
    EXPECT_EQ(inside->clip, (Rect{1014, 486, 54, 108})) << "the sprite's part inside the oven's 2 x 2 units";
    EXPECT_FALSE(batchOf("/Plain")->clipped);

    // Without its mask the sprite is not drawn whole; it vanishes, since it is visible only inside
    // a mask.
    find("/Oven")->get<SpriteMask>()->setEnabled(false);
    d().step();
    EXPECT_EQ(drawn(), (Order{"/Plain"}));
}

TEST_F(DrawTest, MaskInteractionReadsByNameAndRejectsOthers) {
    ASSERT_TRUE(d().engine().scenes().addSceneSource(
        "DrawBadMask", R"({ "objects": [ { "name": "S", "components": [
            { "type": "SpriteRenderer", "sprite": "square", "maskInteraction": "Sideways" } ] } ] })"));
    LogCapture log;
    // A bad enum name does not stop the load: the component is still made and the field keeps
    // None.
    ASSERT_TRUE(d().loadScene("DrawBadMask"));
    EXPECT_TRUE(log.contains("maskInteraction")) << "the error names the field";
    EXPECT_EQ(find("/S")->get<SpriteRenderer>()->maskInteraction, SpriteMaskInteraction::None);
}

}  // namespace
