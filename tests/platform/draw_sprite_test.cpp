// Sprites: sizes from the picture files, placement through the object's
// transform and the camera, flip and tint on the vertices, visibility callbacks.
#include "platform/core/log.hpp"
#include "platform/draw/world_view.hpp"
#include "draw_fixture.hpp"

using namespace eng;
using draw_testing::DrawTest;

namespace {

// With 100 pixels to a unit, 200 x 100 pixels make 2 x 1 units. The entry in sprites.json gives
// corner 50 pixels a unit, so its 100 x 100 pixels make 2 x 2, and moves its pivot to the
// lower-left corner.
TEST_F(DrawTest, PictureSizesComeFromTheFileAndOverridesFromSpritesJson) {
    const SpriteInfo& wide = spriteInfo(d().engine(), "wide");
    EXPECT_TRUE(wide.found());
    EXPECT_EQ(wide.pixels, (Vec2{200, 100}));
    EXPECT_EQ(wide.pivot, (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(wide.worldSize(), (Vec2{2, 1}));
    EXPECT_EQ(std::filesystem::path(wide.file), assets_ / "pictures" / "wide.png");

    const SpriteInfo& corner = spriteInfo(d().engine(), "corner");
    EXPECT_EQ(corner.pivot, (Vec2{0, 0}));
    EXPECT_EQ(corner.worldSize(), (Vec2{2, 2}));

    LogCapture log;
    EXPECT_FALSE(spriteInfo(d().engine(), "nothing_here").found());
    // This file exists but holds plain text, so it counts as not found and gets a message
    // different from that of a missing file.
    EXPECT_FALSE(spriteInfo(d().engine(), "fake").found());
    EXPECT_TRUE(log.contains("nothing_here"));
    EXPECT_TRUE(log.contains("not a PNG"));
}

// One row of the placement table: how the sprite and the camera are set, and where two opposite
// corners must land.
struct Placement {
    const char* what;
    const char* picture;
    Vec3 position, scale;
    float rotation;
    Vec2 size;            // override, or (0, 0)
    Vec3 camera;          // the camera object's position
    // Half the view's height in units, so a unit is 540 / halfHeight pixels: 108 at 5 and 216 at
    // 2.5. At 2.5 a one-unit square in the middle of the view reaches 108 pixels to each side of
    // (960, 540).
    float halfHeight;
    Vec2 topLeft, bottomRight;  // the picture's own corners on screen (1920 x 1080)
};

class SpritePlacement : public DrawTest, public ::testing::WithParamInterface<Placement> {};

// In the first row the 2 x 1 picture is stretched to 4 x 1 around (1, 2). Its left edge at -1
// gives 960 - 108 = 852 and its top at 2.5 gives 540 - 270 = 270, because y grows upwards in the
// world and downwards on the screen.
TEST_P(SpritePlacement, CornersLandOnTheScreen) {
    const Placement& p = GetParam();
    ASSERT_TRUE(d().loadScene("DrawEmpty"));
    Object* cam = find("/Main Camera");
    cam->setLocalPosition(p.camera);
    cam->get<Camera>()->orthographicSize = p.halfHeight;
    SpriteRenderer* r = sprite("S", p.picture);
    r->object().setLocalPosition(p.position);
    r->object().setLocalScale(p.scale);
    r->object().setLocalRotation(p.rotation);
    // A size of (0, 0) keeps the size that comes from the picture.
    r->size = p.size;
    d().step();
    const DrawBatch* b = batchOf("/S");
    ASSERT_TRUE(b);
    ASSERT_EQ(b->vertices.size(), 4u);
    // Vertex 0 is the picture's own top-left corner and vertex 2 its bottom-right, whatever the
    // rotation. After a quarter turn to the left vertex 0 lies at the lower left on screen, at
    // (906, 594).
    EXPECT_NEAR(b->vertices[0].pos.x, p.topLeft.x, 1e-3);
    EXPECT_NEAR(b->vertices[0].pos.y, p.topLeft.y, 1e-3);
    EXPECT_NEAR(b->vertices[2].pos.x, p.bottomRight.x, 1e-3);
    EXPECT_NEAR(b->vertices[2].pos.y, p.bottomRight.y, 1e-3);
    EXPECT_EQ(b->texture.file, (assets_ / "pictures" / (std::string(p.picture) + ".png")).string());
}

// Camera half height 5 on 1080 pixels: 108 pixels a unit, the origin at (960, 540).
INSTANTIATE_TEST_SUITE_P(Draw, SpritePlacement, ::testing::Values(
    Placement{"moved and stretched", "wide", {1, 2, 0}, {2, 1, 1}, 0, {0, 0}, {0, 0, -10}, 5, {852, 270}, {1284, 378}},
    Placement{"turned a quarter left", "square", {0, 0, 0}, {1, 1, 1}, 90, {0, 0}, {0, 0, -10}, 5, {906, 594}, {1014, 486}},
    Placement{"pivot and pixels per unit from sprites.json", "corner", {0, 0, 0}, {1, 1, 1}, 0, {0, 0}, {0, 0, -10}, 5,
              {960, 324}, {1176, 540}},
    Placement{"camera moved and zoomed in", "square", {2, 1, 0}, {1, 1, 1}, 0, {0, 0}, {2, 1, -10}, 2.5f, {852, 432},
              {1068, 648}},
    Placement{"size override", "square", {0, 0, 0}, {1, 1, 1}, 0, {3, 1}, {0, 0, -10}, 5, {798, 486}, {1122, 594}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so other
        // characters become underscores. Two rows must not end up with the same name. The cast
        // matters because isalnum is undefined for negative char values.
        std::string n = info.param.what;
        for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

TEST_F(DrawTest, ChildrenFollowTheirParentsTransform) {
    ASSERT_TRUE(d().loadScene("DrawEmpty"));
    Object* parent = createObject("P");
    parent->setLocalPosition({1, 0, 0});
    parent->setLocalScale({2, 2, 1});
    SpriteRenderer* r = sprite("S", "square", {1, 0});
    // Passing false keeps the local position (1, 0) instead of the world position. The parent's
    // scale then doubles it and its place adds 1, which gives x = 3.
    r->object().setParent(parent, false);
    d().step();
    const DrawBatch* b = batchOf("/P/S");
    ASSERT_TRUE(b);
    // At world (3, 0), two units wide.
    EXPECT_EQ(b->vertices[0].pos, (Vec2{1176, 432}));
    // The square covers x from 2 to 4 and y from -1 to 1 in the world, so its right edge is at 960
    // + 4 * 108 = 1392 and its lower edge at 540 + 108 = 648.
    EXPECT_EQ(b->vertices[2].pos, (Vec2{1392, 648}));
    // Bounds are in world units and start at the lower-left corner, unlike the screen positions
    // above, which start at the top.
    EXPECT_EQ(r->bounds(), (Rect{2, -1, 2, 2}));
}

struct Flip {
    bool x, y;
    Vec2 uvTopLeft, uvBottomRight;
};

TEST_F(DrawTest, FlipAndTintReachTheVertices) {
    ASSERT_TRUE(d().loadScene("DrawEmpty"));
    SpriteRenderer* r = sprite("S", "corner");  // pivot at the lower-left corner
    // The colour is set through the interface, the way code that does not know the renderer's type
    // would set it.
    Tintable& tint = *r;
    tint.setTint({1, 0.5f, 0.25f, 0.5f});
    const Flip cases[] = {
        {false, false, {0, 0}, {1, 1}},
        {true, false, {1, 0}, {0, 1}},
        {false, true, {0, 1}, {1, 0}},
        {true, true, {1, 1}, {0, 0}},
    };
    for (const Flip& f : cases) {
        SCOPED_TRACE(testing::Message() << "flipX " << f.x << ", flipY " << f.y);
        r->flipX = f.x;
        r->flipY = f.y;
        d().step();
        const DrawBatch* b = batchOf("/S");
        ASSERT_TRUE(b);
        // A flip shows in the texture coordinates: with flipX alone vertex 0 reads u = 1 and
        // vertex 2 reads u = 0, while v is unchanged.
        EXPECT_EQ(b->vertices[0].uv, f.uvTopLeft);
        EXPECT_EQ(b->vertices[2].uv, f.uvBottomRight);
        // Flipping mirrors about the pivot: the 2-unit picture moves to the other side of the origin.
        Rect box = r->bounds();
        EXPECT_EQ(box.x, f.x ? -2.f : 0.f);
        EXPECT_EQ(box.y, f.y ? -2.f : 0.f);
        for (const Vertex& v : b->vertices) EXPECT_EQ(v.color, (Color{1, 0.5f, 0.25f, 0.5f}));
    }
    tint.setTint({1, 1, 1, 0});
    d().step();
    EXPECT_FALSE(batchOf("/S")) << "a fully transparent sprite is not drawn";
}

TEST_F(DrawTest, SpritesOffTheScreenOrWithoutAPictureAreNotDrawn) {
    ASSERT_TRUE(d().loadScene("DrawEmpty"));
    sprite("On", "square", {8.5f, 0});  // straddles the right edge at x = 8.89
    // This square starts at x = 9, just past the edge; the one before it starts at 8 and still
    // shows.
    sprite("Off", "square", {9.5f, 0});
    // An empty picture name draws nothing, and so does a name without a file, which is also
    // logged.
    sprite("Empty", "");
    LogCapture log;
    sprite("Missing", "not_a_picture");
    d().step();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"/On"}));
    EXPECT_TRUE(log.contains("not_a_picture"));
}

// Records visibility callbacks.
class VisibilityProbe : public Behaviour {
public:
    std::vector<std::string> heard;
    void onBecameVisible() override { heard.push_back("visible"); }
    void onBecameInvisible() override { heard.push_back("invisible"); }
};

TEST_F(DrawTest, VisibilityCallbacksFollowTheCameraView) {
    static bool registered = false;
    if (!registered) registry().add<VisibilityProbe>("TestVisibilityProbe");
    registered = true;
    ASSERT_TRUE(d().loadScene("DrawEmpty"));
    // At x = 20 the sprite starts far outside the view, so the first callback can only come from a
    // change made below.
    SpriteRenderer* r = sprite("S", "square", {20, 0});
    Object& o = r->object();
    auto* probe = o.add<VisibilityProbe>();
    using Heard = std::vector<std::string>;
    d().step(2);
    EXPECT_EQ(probe->heard, Heard{}) << "made outside the view";

    // The steps build on one another: each starts from the position, scale and switches the one
    // before left behind, so their order matters. An empty expected list means that no callback
    // may come at all.
    struct Step {
        const char* what;
        std::function<void()> change;
        Heard expected;
        bool visible;
        int frames = 1;
    };
    // In the last row the object sits at x = 30 with a width of 50 and so begins at x = 5. The
    // camera, still at 9.5, sees up to about 18.4, and the sprite is visible although its centre
    // is not.
    const Step steps[] = {
        {"moved into view", [&] { o.setLocalPosition({0, 0, 0}); }, {"visible"}, true},
        {"stays in view", [] {}, {}, true},
        {"half out at the right edge", [&] { o.setLocalPosition({8.5f, 0, 0}); }, {}, true},
        {"out at the right edge", [&] { o.setLocalPosition({9.5f, 0, 0}); }, {"invisible"}, false},
        // The camera takes its place in its late update, after the check: seen a frame later.
        {"the camera follows", [&] { find("/Main Camera")->setLocalPosition({9.5f, 0, -10}); }, {"visible"}, true, 2},
        {"deactivated", [&] { o.setActive(false); }, {"invisible"}, false},
        {"activated", [&] { o.setActive(true); }, {"visible"}, true},
        {"renderer switched off", [&] { r->setEnabled(false); }, {"invisible"}, false},
        {"renderer back on", [&] { r->setEnabled(true); }, {"visible"}, true},
        {"moved far away", [&] { o.setLocalPosition({30, 0, 0}); }, {"invisible"}, false},
        {"stretched back over the view", [&] { o.setLocalScale({50, 1, 1}); }, {"visible"}, true},
    };
    for (const Step& s : steps) {
        // Cleared before the change and not after it, so a callback made during the change itself
        // is counted too.
        probe->heard.clear();
        s.change();
        d().step(s.frames);
        EXPECT_EQ(probe->heard, s.expected) << s.what;
        EXPECT_EQ(r->isVisible(), s.visible) << s.what;
    }
    // From here on the probe and the renderer may no longer be read, as they go with their object.
    destroy(&o);
    d().step(2);  // gone with its object: no call, no crash
}

}  // namespace
