// What canvases draw: image fills, aspect and native size, text glyph quads, and
// mesh modifiers over the vertices.
#include <algorithm>

#include "platform/anim/particles.hpp"
#include "ui_fixture.hpp"

using namespace eng;
using namespace ui_testing;

namespace {

// The screen-pixel box around a batch's vertices (x, y top-left) and around its uvs.
Rect bounds(const DrawBatch& b, bool uv = false) {
    // The limits start far outside the screen, so the first vertex replaces all four. A batch
    // without vertices would give a box of negative size.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& v : b.vertices) {
        Vec2 p = uv ? v.uv : v.pos;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// One row of the fill table: the settings to apply and the boxes expected from them. The text goes
// into the failure message, since all rows run in one test.
struct FillCase {
    const char* what;
    FillMethod method;
    // The meaning depends on the method. Horizontal counts 0 as left and 1 as right, vertical 0 as
    // bottom and 1 as top, and radial 0 as bottom, 1 as right and 2 as top.
    int origin;
    float amount;
    // Matters to the radial rows; the straight fills leave it true.
    bool clockwise;
    Rect screen;  // the filled part's box on screen; the image spans x 100..300, y 100..200
    // Texture v runs downwards, so the bottom quarter of the image is v 0.75 to 1.
    Rect uv;
};

TEST_F(UiTest, FilledImagesCoverTheirFractionOfTheRect) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    Image* image = box(&c->object(), "Bar", {100, 100}, {200, 100})->object().add<Image>();
    image->picture.name = "wide";
    image->type = ImageType::Filled;
    // Example: 0.6 from the right is 200 * 0.6 = 120 pixels wide, starts at 300 - 120 = 180, and
    // samples u from 0.4 to 1. The picture is cropped, not squeezed. A radial quarter clockwise
    // from the top and one anticlockwise from the right sweep the same top right quadrant, so
    // their boxes are equal.
    const FillCase cases[] = {
        {"horizontal half from the left", FillMethod::Horizontal, 0, 0.5f, true, {100, 100, 100, 100}, {0, 0, 0.5f, 1}},
        {"horizontal 0.6 from the right", FillMethod::Horizontal, 1, 0.6f, true, {180, 100, 120, 100}, {0.4f, 0, 0.6f, 1}},
        {"vertical quarter from the bottom", FillMethod::Vertical, 0, 0.25f, true, {100, 175, 200, 25}, {0, 0.75f, 1, 0.25f}},
        {"vertical quarter from the top", FillMethod::Vertical, 1, 0.25f, true, {100, 100, 200, 25}, {0, 0, 1, 0.25f}},
        {"radial quarter clockwise from the top", FillMethod::Radial360, 2, 0.25f, true, {200, 100, 100, 50}, {0.5f, 0, 0.5f, 0.5f}},
        {"radial half clockwise from the bottom", FillMethod::Radial360, 0, 0.5f, true, {100, 100, 100, 100}, {0, 0, 0.5f, 1}},
        {"radial quarter anticlockwise from the right", FillMethod::Radial360, 1, 0.25f, false, {200, 100, 100, 50}, {0.5f, 0, 0.5f, 0.5f}},
        {"radial full", FillMethod::Radial360, 3, 1, true, {100, 100, 200, 100}, {0, 0, 1, 1}},
    };
    for (const auto& k : cases) {
        image->fillMethod = k.method;
        image->fillOrigin = k.origin;
        image->fillAmount = k.amount;
        image->fillClockwise = k.clockwise;
        // The same image is reused for all rows, so a frame has to run before the batch shows the
        // new settings.
        d().step();
        const DrawBatch* b = batchOf("/Canvas/Bar");
        ASSERT_TRUE(b) << k.what;
        EXPECT_TRUE(near(bounds(*b), k.screen)) << k.what;
        EXPECT_TRUE(near(bounds(*b, true), k.uv, 1e-4f)) << k.what << " (uv)";
        // Each fill, radial ones included, is built from quads: four vertices and six indices,
        // which make two triangles. Mesh modifiers count on this grouping.
        EXPECT_EQ(b->vertices.size() % 4, 0u);
        EXPECT_EQ(b->indices.size(), b->vertices.size() / 4 * 6);
        EXPECT_NE(b->texture.file.find("wide.png"), std::string::npos);
    }

    // Nothing is left to draw at zero, so there is no batch at all rather than one with an empty
    // mesh.
    image->fillAmount = 0;
    d().step();
    EXPECT_EQ(batchOf("/Canvas/Bar"), nullptr) << "an empty fill draws nothing";
}

TEST_F(UiTest, ARadialFillCoversTheSweptArea) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    Image* image = box(&c->object(), "Dial", {0, 0}, {100, 100})->object().add<Image>();
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Radial360;
    image->fillOrigin = 2;
    image->fillAmount = 0.375f;  // 12 o'clock to half past four
    d().step();
    const DrawBatch* b = batchOf("/Canvas/Dial");
    ASSERT_TRUE(b);
    double area = 0;
    // Adds up the triangles, each being half the absolute cross product of two edges, so the
    // winding does not matter. Overlapping triangles would count twice and push the sum over the
    // expected area, which a bounding box cannot show.
    for (size_t i = 0; i + 2 < b->indices.size(); i += 3) {
        Vec2 p = b->vertices[b->indices[i]].pos, q = b->vertices[b->indices[i + 1]].pos, r = b->vertices[b->indices[i + 2]].pos;
        area += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    }
    // The sweep covers the whole top right quadrant, 2500, and half of the lower right one up to
    // its diagonal, 1250, which makes 3750.
    EXPECT_NEAR(area, 0.375 * 100 * 100, 1) << "three eighths of a square, measured on the square";
}

TEST_F(UiTest, ImagesKeepTheirAspectAndTakeTheirNativeSize) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    RectTransform* rt = box(&c->object(), "Pic", {100, 100}, {100, 100});
    Image* image = rt->object().add<Image>();
    image->picture.name = "wide";  // 64 x 32
    image->preserveAspect = true;
    d().step();
    // A 2:1 picture in a 100 by 100 box keeps the full width and takes half the height. The spare
    // 50 pixels are split evenly, so the top moves from 100 to 125.
    EXPECT_TRUE(near(bounds(*batchOf("/Canvas/Pic")), {100, 125, 100, 50}));

    image->SetNativeSize();
    // The size changes during the call itself, with no frame needed.
    EXPECT_EQ(rt->sizeDelta, (Vec2{64, 32}));
    image->preserveAspect = false;
    image->color = {1, 0, 0, 0.5f};
    d().step();
    const DrawBatch* b = batchOf("/Canvas/Pic");
    // The top left corner stays at (100, 100) while the size changes, because the box has its
    // pivot there.
    EXPECT_TRUE(near(bounds(*b), {100, 100, 64, 32}));
    // The tint reaches the vertices unchanged, with red not multiplied by the alpha.
    EXPECT_EQ(b->vertices[0].color, (Color{1, 0, 0, 0.5f}));

    image->picture.name.clear();
    d().step();
    EXPECT_TRUE(batchOf("/Canvas/Pic")->texture.empty()) << "no picture: a plain colour quad";
}

TEST_F(UiTest, TextDrawsOneQuadPerGlyphFromItsAtlas) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    RectTransform* rt = box(&c->object(), "Label", {100, 100}, {600, 100});
    Text* text = rt->object().add<Text>();
    text->text = "Hello";
    text->fontSize = 48;
    text->color = {0, 0, 1, 1};
    d().step();
    const DrawBatch* b = batchOf("/Canvas/Label");
    ASSERT_TRUE(b);
    // Glyphs come from a bitmap held in memory, where the picture of an image is named by a file.
    ASSERT_TRUE(b->texture.bitmap);
    // Five letters make five quads of four vertices.
    EXPECT_EQ(b->vertices.size(), 5u * 4);
    Rect ink = bounds(*b);
    EXPECT_GT(ink.x, 100);
    EXPECT_LT(ink.x + ink.w, 700);
    EXPECT_GT(ink.y, 100);
    EXPECT_LT(ink.y + ink.h, 200);
    // The box spans x 100 to 700, so its middle is 400. The tolerance allows for the ink of the
    // first and last letters not filling their advance evenly.
    EXPECT_NEAR(ink.x + ink.w / 2, 400, 15) << "centred by default";
    EXPECT_GT(ink.h, 20) << "a 48-unit font";
    Rect uv = bounds(*b, true);
    EXPECT_GE(uv.x, 0);
    EXPECT_LE(uv.x + uv.w, 1);
    EXPECT_EQ(b->vertices[0].color, (Color{0, 0, 1, 1}));

    // Twice the window: twice the pixels, the same place relative to the screen.
    d().backend().setScreenSize({3840, 2160});
    d().step();
    Rect big = bounds(*batchOf("/Canvas/Label"));
    // The tolerance of a few pixels leaves room for glyphs drawn at the larger size not being an
    // exact doubling of the small ones.
    EXPECT_NEAR(big.w, ink.w * 2, 4);
    EXPECT_NEAR(big.x, ink.x * 2, 4);

    for (const char* other : {"مرحبا بالعالم", "你好世界"}) {
        text->text = other;
        d().step();
        const DrawBatch* ob = batchOf("/Canvas/Label");
        ASSERT_TRUE(ob) << other;
        // Four is the number of characters in the Chinese string. For the Arabic one it is just a
        // lower bound, as shaping may join letters and change the glyph count.
        EXPECT_GE(ob->vertices.size(), 4u * 4) << other;
    }
    // As with an empty fill, clearing the text removes the batch altogether.
    text->text.clear();
    d().step();
    EXPECT_EQ(batchOf("/Canvas/Label"), nullptr);
}

TEST_F(UiTest, AlignmentPlacesTheTextInItsBox) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    Text* text = box(&c->object(), "Label", {100, 100}, {600, 200})->object().add<Text>();
    text->text = "Menu";
    text->alignment = TextAlign::UpperLeft;
    d().step();
    Rect left = bounds(*batchOf("/Canvas/Label"));
    text->alignment = TextAlign::LowerRight;
    d().step();
    Rect right = bounds(*batchOf("/Canvas/Label"));
    // The box spans 100 to 700 across and 100 to 300 down. The limits leave more room vertically
    // than horizontally, because a line of text has space above and below its ink.
    EXPECT_LT(left.x, 120);
    EXPECT_LT(left.y, 140);
    EXPECT_GT(right.x + right.w, 680);
    EXPECT_GT(right.y + right.h, 270);
    // Comparing the widths shows that alignment moves the line without scaling or wrapping it.
    EXPECT_NEAR(right.w, left.w, 1.5) << "the same ink, moved";
}

// Paints the top of every quad red and the bottom blue, and nudges it right.
class TestGradient : public MeshModifier {
public:
    // Edits the vertices in place. They arrive before the canvas scales them to the screen, so a
    // shift of 10 becomes 20 pixels on a canvas with two pixels per unit.
    void modifyMesh(std::vector<Vertex>& v) override {
        ASSERT_EQ(v.size() % 4, 0u);
        for (size_t i = 0; i < v.size(); ++i) {
            // The first two vertices of each quad are its top corners and the last two its bottom
            // corners.
            v[i].color = i % 4 < 2 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
            v[i].pos.x += 10;  // canvas units
        }
    }
};

TEST_F(UiTest, MeshModifiersChangeColoursAndPositionsOfImagesAndTexts) {
    // The registry outlives a single test, so the static flag keeps the name from being registered
    // twice when the test is repeated in one process.
    static bool registered = false;
    if (!registered) registry().add<TestGradient, MeshModifier>("UiTestGradient");
    registered = true;
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    // A canvas scale other than 1 is needed to tell a shift in canvas units from one in pixels.
    c->referenceResolution = {960, 540};  // two pixels per canvas unit
    Object* pic = &box(&c->object(), "Pic", {50, 50}, {100, 50})->object();
    pic->add<Image>();
    Text* label = box(&c->object(), "Label", {50, 150}, {300, 60})->object().add<Text>();
    label->text = "Hi";
    auto* gradient = pic->add<TestGradient>();
    label->object().add<TestGradient>();
    d().step();
    const DrawBatch* b = batchOf("/Canvas/Pic");
    ASSERT_TRUE(b);
    ASSERT_EQ(b->vertices.size(), 4u);
    EXPECT_EQ(b->vertices[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(b->vertices[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(b->vertices[2].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(b->vertices[3].color, (Color{0, 0, 1, 1}));
    EXPECT_NEAR(b->vertices[0].pos.x, (50 + 10) * 2, 0.01) << "moved in canvas units";
    const DrawBatch* t = batchOf("/Canvas/Label");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->vertices.size(), 8u);
    // Vertex 6 is a bottom corner of the second glyph, so the modifier has worked on the whole
    // text and not just on its first quad.
    EXPECT_EQ(t->vertices[6].color, (Color{0, 0, 1, 1}));

    // Disabling the modifier must bring back the untouched mesh: white, and starting at 50 * 2 =
    // 100 pixels. A shift that piled up from frame to frame would show here.
    gradient->setEnabled(false);
    d().step();
    EXPECT_EQ(batchOf("/Canvas/Pic")->vertices[0].color, Color::white());
    EXPECT_NEAR(batchOf("/Canvas/Pic")->vertices[0].pos.x, 100, 0.01);
}

}  // namespace

// A particle system inside a canvas is drawn by the canvas at its place among the
// graphics, over the panel it sits in and under what comes after, in canvas units.
TEST_F(UiTest, AParticleSystemUnderACanvasDrawsInItsPlaceInTheCanvas) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    Object* panel = &box(&c->object(), "Panel", {100, 100}, {400, 300})->object();
    panel->add<Image>()->color = Color::white();
    Object* sparkle = &box(panel, "Sparkle", {190, 140}, {20, 20})->object();  // pivot (top left) at (290, 240)
    // Cover comes after Panel in the canvas but stands apart from it, so draw order can be checked
    // on both sides of the particles.
    box(&c->object(), "Cover", {600, 100}, {100, 100})->object().add<Image>();
    auto* ps = sparkle->add<ParticleSystem>();
    // Starting by hand, with no loop, no steady rate and a single burst, fixes the number of
    // particles at exactly three.
    ps->playOnAwake = false;
    ps->loop = false;
    ps->rate = 0;
    ps->burstCount = 3;
    ps->duration = 1;
    ps->lifetime = 1;
    // With no spread, all three particles move along +x at the same speed and stay on one spot, so
    // the age of the first gives the place of them all.
    ps->direction = 0;
    ps->spread = 0;
    ps->startSpeed = 100;  // canvas units a second
    // Equal start and end sizes keep each particle 20 units wide at any age.
    ps->startSize = ps->endSize = 20;
    ps->Play();
    d().step();
    ASSERT_EQ(ps->particleCount(), 3u);
    // The age is read from the system, so the expected position does not depend on how long a
    // frame lasts.
    const float age = ps->particles()[0].age;

    int panelAt = -1, sparkleAt = -1, coverAt = -1, sparkleBatches = 0;
    const auto batches = frame().batches();
    for (size_t i = 0; i < batches.size(); ++i) {
        const std::string src = batches[i].source();
        if (src == "/Canvas/Panel") panelAt = static_cast<int>(i);
        // Counts the batches as well as noting the position, so that a second drawing of the same
        // system would be noticed.
        if (src == "/Canvas/Panel/Sparkle") sparkleAt = static_cast<int>(i), ++sparkleBatches;
        if (src == "/Canvas/Cover") coverAt = static_cast<int>(i);
    }
    ASSERT_GE(sparkleAt, 0);
    EXPECT_EQ(sparkleBatches, 1) << "drawn by the canvas only, not by the world pass too";
    EXPECT_GT(sparkleAt, panelAt) << "over the opaque panel it sits in";
    EXPECT_LT(sparkleAt, coverAt) << "under the graphics after it";

    const Rect box = bounds(batches[sparkleAt]);
    // The particle's centre has moved 100 * age to the right of the pivot at x 290, and half its
    // size is taken off to get the corner. Canvas y runs upwards, so the pivot's 240 from the top
    // becomes the height minus 240.
    const Rect expected = c->canvasToScreen(Rect{290 + 100 * age - 10, c->size().y - 240 - 10, 20, 20});
    EXPECT_TRUE(near(box, expected, 0.5f)) << box.x << "," << box.y << " " << box.w << "x" << box.h;
    const Rect panelBox = bounds(batches[panelAt]);
    // The panel reaches from x 100 to 500, so the particles, having started at 290, must still lie
    // wholly on it. This is what makes the draw order above matter.
    EXPECT_GE(box.x, panelBox.x);
    EXPECT_LE(box.x + box.w, panelBox.x + panelBox.w);
    EXPECT_GE(box.y, panelBox.y);
    EXPECT_LE(box.y + box.h, panelBox.y + panelBox.h);
}
