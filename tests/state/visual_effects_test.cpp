// The designers' visual components: the frame loop of SpriteAnim (forwards, a
// pause, backwards, one loop however often a sequence is chosen, nothing at
// all without frames), popAnim's width pulse, the Gradient's blend from bottom
// to top (nothing on an empty or flat mesh), CurvedText's width and bend, and
// the Bezier helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/tween/tween.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "state/visual_effects.hpp"
#include "support/engine_test.hpp"

using namespace fk;

namespace {

// Fixture for the tests that need a running engine. A test gets its own driver with the nearly
// bare scene "DrawEmpty"; the types are registered first, because loading a scene builds
// components by type. Objects are then made by hand, filled in while inactive, and moved on with
// step() or advance(), so timings follow the engine's clock and not the machine's.
class VisualEffects : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::registerTestTypes();
        d_ = std::make_unique<eng::TestDriver>(testing_support::testContent());
        ASSERT_TRUE(d_->loadScene("DrawEmpty"));
    }
    // An inactive object with a sprite renderer, to be set up before it starts.
    eng::Object* sprite(const std::string& name) {
        eng::Object* o = eng::createObject(name);
        o->setActive(false);
        o->add<eng::SpriteRenderer>()->setEnabled(false);  // not drawn: the pictures are names only
        return o;
    }
    static std::string frame(eng::Object* o) { return o->get<eng::SpriteRenderer>()->picture.name; }

    std::unique_ptr<eng::TestDriver> d_;
};

// Builds one sequence of pictures prefix0, prefix1, prefix2 with a tenth of a second between
// frames and a one-second pause after a pass. With reverse set the frames are also played back
// after the pause.
AnimDetail threeFrames(const std::string& prefix, bool reverse) {
    AnimDetail a;
    a.imgs = {{prefix + "0"}, {prefix + "1"}, {prefix + "2"}};
    a.midDelay = 0.1f;
    a.delay = 1;
    a.reverseImgs = reverse;
    return a;
}

TEST_F(VisualEffects, FramesRunForwardsPauseAndComeBack) {
    eng::Object* o = sprite("Chef");
    auto* anim = o->add<SpriteAnim>();
    anim->animations = {threeFrames("f", true)};
    o->setActive(true);
    d_->step();
    // When the picture changes: 0, 1, 2 a tenth apart; a second's pause; 2, 1, 0 a
    // tenth apart; then at once 0, 1, 2 again (the repeated 2 and 0 show no change).
    const double started = d_->engine().time.time - d_->engine().time.deltaTime;
    // Holds a picture name with the time it first appeared. An entry is added when the name
    // differs from the last one, so a frame shown twice in a row counts once.
    std::vector<std::pair<std::string, double>> changes{{frame(o), 0}};
    // The last expected change is at 1.8 s and the next pause holds f2 for about another second,
    // so stopping at 1.95 s catches the whole list and nothing after it.
    while (d_->engine().time.time - started < 1.95) {
        d_->step();
        if (frame(o) != changes.back().first) changes.push_back({frame(o), d_->engine().time.time - started});
    }
    // f2 appears at 0.2, is held for 0.1 and then for the pause of 1, so the backward pass starts
    // at 1.3 with f2 again and f1 follows at 1.4. f0 comes at 1.5, is repeated at 1.6 as the start
    // of the next forward pass, and f1 follows at 1.7.
    const std::vector<std::pair<std::string, double>> expected = {
        {"f0", 0}, {"f1", 0.1}, {"f2", 0.2}, {"f1", 1.4}, {"f0", 1.5}, {"f1", 1.7}, {"f2", 1.8}};
    // Fatal on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(changes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(changes[i].first, expected[i].first) << "change " << i;
        // Pictures change on frame boundaries, so a change may come slightly after its nominal
        // time.
        EXPECT_NEAR(changes[i].second, expected[i].second, 0.02) << "change " << i;
    }
}

TEST_F(VisualEffects, ChoosingASequenceKeepsOneLoop) {
    eng::Object* o = sprite("Chef");
    auto* anim = o->add<SpriteAnim>();
    anim->animations = {threeFrames("a", false), threeFrames("b", false)};
    o->setActive(true);
    d_->step();
    // Counted after the start, so the loop of the first sequence is already included. An equal
    // count after two choices means that a new loop takes the place of the old one.
    const size_t before = d_->engine().routineCount();
    anim->SelectedAnim(1);
    anim->SelectedAnim(1);
    EXPECT_EQ(d_->engine().routineCount(), before);
    // No step has run since the choice: the first frame is shown by SelectedAnim itself, not by
    // the next frame of the engine.
    EXPECT_EQ(frame(o), "b0");
    // 0.15 s lies halfway between the changes due at 0.1 and 0.2, so frame rounding cannot decide
    // the result.
    d_->advance(0.15);
    EXPECT_EQ(frame(o), "b1") << "one loop, so one step per tenth";
}

TEST_F(VisualEffects, SpriteAnimWithoutFramesDoesNothing) {
    struct Case {
        const char* what;
        std::vector<AnimDetail> animations;
        int selected;
    };
    AnimDetail empty;
    const Case cases[] = {
        {"no sequences", {}, 0},
        {"a sequence without frames", {empty}, 0},
        {"a sequence without frames after one with frames", {threeFrames("f", true), empty}, 1},
        {"a sequence index outside the list", {threeFrames("f", true)}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Object* o = sprite("Empty");
        o->get<eng::SpriteRenderer>()->picture = {"still"};
        auto* anim = o->add<SpriteAnim>();
        anim->animations = c.animations;
        // Taken before the object starts. In the last two cases the start sets off a loop for
        // sequence 0, so the count comes back to this value only if choosing an empty or absent
        // sequence also stops the running loop.
        const size_t before = d_->engine().routineCount();
        o->setActive(true);
        d_->step();
        anim->SelectedAnim(c.selected);
        // Read after the choice and not compared with "still", since a first sequence with frames
        // may already have put its own picture there.
        const std::string shown = frame(o);
        EXPECT_EQ(d_->engine().routineCount(), before) << "no frame loop";
        d_->advance(2);
        EXPECT_EQ(frame(o), shown);
        // The object goes before the next case, so that nothing it runs is counted in that case's
        // starting number.
        eng::destroy(o);
        d_->step();
    }
}

// The checks fall at 0.9, 1.2, 2.4 and 4.4 s. The first pulses run from 1.0 to 2.2 s, so 1.2 is
// inside them and 2.4 is after them. The wait of 3 s counts from the start of the pulses, which
// puts the next ones at 4.0 s and the last check 0.4 s into them.
TEST_F(VisualEffects, PopAnimPulsesOnlyTheWidth) {
    eng::Object* o = eng::createObject("PlayButton");
    o->setActive(false);
    auto* pulse = o->add<popAnim>();
    pulse->play = o;
    pulse->startdelay = 1;
    pulse->delay = 3;
    o->setActive(true);
    d_->advance(0.9);
    EXPECT_EQ(o->localScale().x, 1) << "not before the first delay";
    d_->advance(0.3);
    EXPECT_GT(o->localScale().x, 1.02f);
    EXPECT_EQ(o->localScale().y, 1);
    d_->advance(1.2);
    EXPECT_NEAR(o->localScale().x, 1, 1e-4) << "two pulses over 1.2 s";
    d_->advance(2.0);
    EXPECT_GT(o->localScale().x, 1.0f) << "again 3 s later";
}

// Adds a canvas with a 400 by 100 text label, the object the mesh effects are attached to. Most
// tests call modifyMesh directly on hand-made vertices, so the expected numbers do not depend on a
// font.
class MeshEffects : public VisualEffects {
protected:
    void SetUp() override {
        VisualEffects::SetUp();
        eng::Object* root = eng::createObject("Canvas");
        canvas_ = root->add<eng::Canvas>();
        canvas_->referenceResolution = {1920, 1080};
        label_ = eng::createObject("Label", root);
        rect_ = label_->add<eng::RectTransform>();
        rect_->sizeDelta = {400, 100};
        label_->add<eng::Text>()->text = "Casino";
    }
    // Corners run top left, top right, bottom right, bottom left, with y growing upwards: v[0] is
    // at the top and v[2] at the bottom. The white start colour shows whether an effect touched a
    // vertex.
    static std::vector<eng::Vertex> quad(float bottom, float top) {
        std::vector<eng::Vertex> v(4);
        v[0].pos = {0, top};
        v[1].pos = {10, top};
        v[2].pos = {10, bottom};
        v[3].pos = {0, bottom};
        for (auto& x : v) x.color = eng::Color::white();
        return v;
    }
    eng::Canvas* canvas_ = nullptr;
    eng::Object* label_ = nullptr;
    eng::RectTransform* rect_ = nullptr;
};

TEST_F(MeshEffects, GradientBlendsFromBottomToTop) {
    auto* gradient = label_->add<Gradient>();
    gradient->topColor = {1, 0, 0, 1};
    gradient->bottomColor = {0, 0, 1, 1};
    std::vector<eng::Vertex> v = quad(20, 60);
    v.push_back(v[0]);
    v.back().pos.y = 30;  // a quarter of the way up
    gradient->modifyMesh(v);
    EXPECT_EQ(v[0].color, (eng::Color{1, 0, 0, 1}));
    EXPECT_EQ(v[2].color, (eng::Color{0, 0, 1, 1}));
    // The mesh spans y 20 to 60, so y 30 gives (30 - 20) / 40 = 0.25: a quarter of the red top
    // colour and three quarters of the blue bottom colour.
    EXPECT_NEAR(v[4].color.r, 0.25f, 1e-5);
    EXPECT_NEAR(v[4].color.b, 0.75f, 1e-5);
}

TEST_F(MeshEffects, GradientLeavesAnEmptyOrFlatMeshAlone) {
    auto* gradient = label_->add<Gradient>();
    gradient->topColor = {1, 0, 0, 1};
    std::vector<eng::Vertex> none;
    gradient->modifyMesh(none);
    EXPECT_TRUE(none.empty());
    // Top and bottom are equal, so the height to divide by is zero. Without a guard the blend
    // would be 0 / 0, and NaN would end up in the colours.
    std::vector<eng::Vertex> flat = quad(40, 40);
    gradient->modifyMesh(flat);
    for (const eng::Vertex& v : flat) {
        EXPECT_EQ(v.color, eng::Color::white());
        EXPECT_FALSE(std::isnan(v.color.r));
    }
    // Drawn as a text with no characters, too.
    label_->get<eng::Text>()->text = "";
    d_->step();
}

TEST_F(MeshEffects, CurvedTextWidthFollowsTheWrapAngle) {
    auto* curve = label_->add<CurvedText>();
    d_->step();
    // The default radius is 50, so the circumference is 2 * pi * 50 = 314.16. The step before lets
    // the component set the label's width from it, replacing the 400 of the fixture.
    EXPECT_NEAR(curve->circumference(), 314.16f, 0.01f);
    EXPECT_NEAR(rect_->size().x, 314.16f, 0.01f) << "a full turn";
    // Half a turn needs half the circumference, 157.08. The height stays at the fixture's 100, as
    // the effect sets the width alone.
    curve->wrapAngle = 180;
    d_->step();
    EXPECT_NEAR(rect_->size().x, 157.08f, 0.01f);
    EXPECT_EQ(rect_->size().y, 100);
    // Zero and negative values are raised to 0.001 on the next step, which keeps both usable as
    // divisors.
    curve->radius = 0;
    curve->scaleFactor = -3;
    d_->step();
    EXPECT_FLOAT_EQ(curve->radius, 0.001f);
    EXPECT_FLOAT_EQ(curve->scaleFactor, 0.001f);
}

TEST_F(MeshEffects, CurvedTextBendsGlyphsAlongTheCircle) {
    auto* curve = label_->add<CurvedText>();
    d_->step();
    const eng::Rect r = rect_->canvasRect();
    // The centre of the label's rectangle is the point that stays in place. The circle's centre
    // lies one radius, 50, below it.
    const eng::Vec2 origin{r.x + r.w / 2, r.y + r.h / 2};
    const float around = curve->circumference();  // 314.16, radius 50
    std::vector<eng::Vertex> v(3);
    v[0].pos = origin;                                // on the circle's top
    v[1].pos = {origin.x + around / 4, origin.y};     // a quarter turn clockwise: the circle's right
    v[2].pos = {origin.x, origin.y + 10};             // 10 above the top
    curve->modifyMesh(v);
    EXPECT_NEAR(v[0].pos.x, origin.x, 1e-3);
    EXPECT_NEAR(v[0].pos.y, origin.y, 1e-3);
    // A quarter of the circumference along the line becomes 90 degrees on the circle, so the
    // vertex lands 50 to the right of the circle's centre and level with it, that is 50 below the
    // origin.
    EXPECT_NEAR(v[1].pos.x, origin.x + 50, 1e-3);
    EXPECT_NEAR(v[1].pos.y, origin.y - 50, 1e-3);
    // Height above the line is added to the radius: 50 + 10 = 60 from the circle's centre,
    // straight up.
    EXPECT_NEAR(v[2].pos.y, origin.y + 10, 1e-3);
}

TEST(Bezier, PointsAndSlopesClampedToTheCurve) {
    const eng::Vec3 p0{0, 0, 0}, p1{1, 2, 0}, p2{3, 2, 0}, p3{4, 0, 0};
    auto near = [](eng::Vec3 a, eng::Vec3 b) { return (a - b).length() < 1e-5f; };
    // Three points make a quadratic curve: at 0.5 the weights are 0.25, 0.5 and 0.25, so x = 0.5 *
    // 1 + 0.25 * 3 = 1.25. Its slope there is (p1 - p0) + (p2 - p1) = (3, 2).
    EXPECT_TRUE(near(Bezier::GetPoint(p0, p1, p2, 0.5f), {1.25f, 1.5f, 0}));
    EXPECT_TRUE(near(Bezier::GetFirstDerivative(p0, p1, p2, 0.5f), {3, 2, 0}));
    // Four points make a cubic: at 0.5 the weights are 1, 3, 3 and 1 eighths, so x = (3 + 9 + 4) /
    // 8 = 2 and y = (6 + 6) / 8 = 1.5. The slope is 0.75 * (1, 2) + 1.5 * (2, 0) + 0.75 * (1, -2)
    // = (4.5, 0).
    EXPECT_TRUE(near(Bezier::GetPoint(p0, p1, p2, p3, 0.5f), {2, 1.5f, 0}));
    EXPECT_TRUE(near(Bezier::GetFirstDerivative(p0, p1, p2, p3, 0.5f), {4.5f, 0, 0}));
    EXPECT_TRUE(near(Bezier::GetPoint(p0, p1, p2, p3, 7), p3)) << "t above 1 is 1";
    EXPECT_TRUE(near(Bezier::GetPoint(p0, p1, p2, p3, -1), p0)) << "t below 0 is 0";
}

TEST_F(VisualEffects, BezierCurveWorksInWorldSpace) {
    eng::Object* o = eng::createObject("Path");
    o->setPosition({10, 5, 0});
    auto* curve = o->add<BezierCurve>();
    EXPECT_NEAR(curve->GetPoint(0).x, 11, 1e-5) << "Reset's points, moved with the object";
    EXPECT_NEAR(curve->GetPoint(1).x, 14, 1e-5);
    // A velocity is a difference of points, so the object's offset of 10 must not show up in it.
    // GetDirection gives the same vector scaled to length 1.
    EXPECT_NEAR(curve->GetVelocity(0.5f).x, 3, 1e-5);
    EXPECT_NEAR(curve->GetDirection(0.5f).x, 1, 1e-5);
    curve->points = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
    EXPECT_NEAR(curve->GetDirection(0.3f).y, 1, 1e-5);
    // Reset puts back the local points, hence x = 4 here and not the 14 that GetPoint(1) gave in
    // world space.
    curve->Reset();
    EXPECT_EQ(curve->points[3], (eng::Vec3{4, 0, 0}));
}

}  // namespace
