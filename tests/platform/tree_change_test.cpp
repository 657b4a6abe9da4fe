// The engine keeps walks of the object trees (which objects of a canvas lay out,
// which sprite renderers are checked for visibility) until the trees change
// shape. These cases change the trees after such a walk and check that layout and
// visibility follow, frame by frame.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "draw_fixture.hpp"
#include "platform/core/scene.hpp"
#include "platform/draw/sprite_asset.hpp"
#include "platform/draw/world_view.hpp"
#include "ui_fixture.hpp"

using namespace eng;

namespace {

using draw_testing::DrawTest;
using ui_testing::UiTest;

// ---- the generation every cached walk compares ----

TEST_F(UiTest, EveryChangeOfATreesShapeRaisesTheGeneration) {
    // The objects are made after the load and a frame is stepped, so the changes below start from
    // a settled tree.
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Object* a = createObject("A");
    Object* b = createObject("B");
    Object* child = createObject("Child", a);
    createObject("Other", a);
    d().step();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in order on the same objects and lean on each other: the child must be under B
    // before it is made a root, and the RectTransform added in one case is the one destroyed in a
    // later one. The scene load comes last because it may take the remaining objects with it.
    const Case cases[] = {
        {"deactivated", [&] { child->setActive(false); }},
        {"activated", [&] { child->setActive(true); }},
        {"reparented", [&] { child->setParent(b); }},
        {"made a root", [&] { child->setParent(nullptr); }},
        {"root order", [&] { child->setAsFirstSibling(); }},
        {"back under a parent", [&] { child->setParent(a); }},
        {"sibling order", [&] { child->setAsLastSibling(); }},
        {"a behaviour added", [&] { child->add<RectTransform>(); }},
        {"an object made", [&] { createObject("New", b); }},
        {"a copy made", [&] { instantiate(*a, b); }},
        {"a behaviour destroyed", [&] { destroy(child->get<RectTransform>()); d().step(); }},
        {"an object destroyed", [&] { destroy(b); d().step(); }},
        {"kept across loads", [&] { a->keepAcrossLoads(); }},
        {"a scene loaded", [&] { ASSERT_TRUE(d().loadScene("UiEmpty")); }},
    };
    for (const Case& c : cases) {
        // The counter is read afresh before each change, so a case passes only on its own rise. By
        // how much it rises does not matter: a cached walk only has to see a different number.
        uint64_t before = treeGeneration();
        c.change();
        EXPECT_GT(treeGeneration(), before) << c.what;
    }
}

// ---- layout ----

// Each child's top-left corner from the parent's top-left (x right, y down), and its size.
std::vector<Rect> placed(Object& parent) {
    std::vector<Rect> out;
    // canvasRect has its origin at the bottom left with y going up, so tops are compared as y + h
    // and the difference is turned to run downwards. A parent with bottom 80 and height 1000 has
    // its top at 1080; a child with bottom 990 and height 30 has its top at 1020, which gives 60.
    Rect p = parent.get<RectTransform>()->canvasRect();
    for (size_t i = 0; i < parent.childCount(); ++i) {
        Object* c = parent.child(i);
        // Inactive children and those waiting to be destroyed take no slot in a group, so they are
        // left out here too. The indices of the result therefore count the remaining children, not
        // the positions in the tree.
        if (!c->activeSelf() || c->destroyPending()) continue;
        Rect r = c->get<RectTransform>()->canvasRect();
        out.push_back({r.x - p.x, (p.y + p.h) - (r.y + r.h), r.w, r.h});
    }
    return out;
}

TEST_F(UiTest, LayoutFollowsTreeChangesAfterItsFirstRun) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    RectTransform* column = box(&c->object(), "Column", {0, 0}, {300, 1000});
    Object& col = column->object();
    // With a spacing of 10, a child's offset is the sum of the heights above it plus 10 for each
    // gap: B sits at 50 + 10 = 60.
    col.add<VerticalLayoutGroup>()->spacing = 10;
    RectTransform* a = box(&col, "A", {0, 0}, {100, 50});
    box(&col, "B", {0, 0}, {100, 30});
    // This box starts outside the column, directly under the canvas, so that a later step can move
    // it in and another can move it out again.
    RectTransform* away = box(&c->object(), "Away", {500, 0}, {100, 20});
    // The first layout has run by the end of these frames, so the walk over the column has been
    // made before the tree starts to change.
    d().step(2);

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<Rect> expected;  // the column's children
    };
    // Each step starts from the tree the one before left, so neither their order nor their
    // expected rows can be changed alone. C is made at 40,40 but lands at 0,100, as the group
    // overrides the position: 50 + 10 + 30 + 10 = 100. When B goes, the rows below it move up by
    // its 30 plus one gap of 10, so C comes to 60.
    const Step steps[] = {
        {"as built", [] {}, {{0, 0, 100, 50}, {0, 60, 100, 30}}},
        {"an object made in the column joins",
         [&] { box(&col, "C", {40, 40}, {100, 40}); },
         {{0, 0, 100, 50}, {0, 60, 100, 30}, {0, 100, 100, 40}}},
        {"an object moved in from elsewhere joins",
         [&] { away->object().setParent(&col); },
         {{0, 0, 100, 50}, {0, 60, 100, 30}, {0, 100, 100, 40}, {0, 150, 100, 20}}},
        {"a copy joins", [&] { instantiate(a->object(), &col); },
         {{0, 0, 100, 50}, {0, 60, 100, 30}, {0, 100, 100, 40}, {0, 150, 100, 20}, {0, 180, 100, 50}}},
        {"a destroyed one leaves", [&] { destroy(col.find("B")); },
         {{0, 0, 100, 50}, {0, 60, 100, 40}, {0, 110, 100, 20}, {0, 140, 100, 50}}},
        {"one moved out leaves", [&] { col.find("Away")->setParent(&c->object()); },
         {{0, 0, 100, 50}, {0, 60, 100, 40}, {0, 110, 100, 50}}},
        {"a fitter added later sizes the group's children's rows",
         [&] {
             // The fitter takes C's height from what C's own group asks for: Inner's 70 plus 5 and
             // 5 of padding makes 80. The copy of A below then starts at 60 + 80 + 10 = 150
             // instead of 110.
             auto* f = col.find("C")->add<ContentSizeFitter>();
             f->verticalFit = FitMode::PreferredSize;
             col.find("C")->add<HorizontalLayoutGroup>()->padding = {0, 0, 5, 5};
             box(col.find("C"), "Inner", {0, 0}, {20, 70});
         },
         {{0, 0, 100, 50}, {0, 60, 100, 80}, {0, 150, 100, 50}}},
        {"a group removed stops placing",
         [&] {
             // The group has to be gone before A is moved, or its next layout would put A back at
             // the top. With no group left, A takes the position it is given, 300 down since
             // anchored y goes up, while the other two rows stay where they were last placed.
             destroy(col.get<VerticalLayoutGroup>());
             d().step();
             a->anchoredPosition = {0, -300};
         },
         {{0, 300, 100, 50}, {0, 60, 100, 80}, {0, 150, 100, 50}}},
    };
    for (const Step& s : steps) {
        s.change();
        d().step(2);  // destroys land at the end of the first frame
        auto got = placed(col);
        // The sizes are asserted first because the loop below indexes the expected rows by the
        // actual count.
        ASSERT_EQ(got.size(), s.expected.size()) << s.what;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(ui_testing::near(got[i], s.expected[i])) << s.what << " child " << i;
    }
    // Both sides are top edges: Inner's bottom plus its height of 70 plus the padding of 5,
    // against C's bottom plus its height of 80.
    EXPECT_NEAR(col.find("C/Inner")->get<RectTransform>()->canvasRect().y + 70 + 5,
                col.find("C")->get<RectTransform>()->canvasRect().y + 80, 0.01)
        << "the row's own group placed its child below the top padding";
}

// ---- what a canvas draws ----

// The frame's batches as "path x,y r quads": the first vertex on screen (an
// image's top-left corner, a text's first glyph's), the red of its colour, the
// number of quads, and " clipped" when clipped.
std::vector<std::string> canvasFrame(const eng::DrawList& list) {
    std::vector<std::string> out;
    for (const DrawBatch& b : list.batches()) {
        // A batch with no vertices has no first vertex to read, so it is passed over before
        // vertices[0] is touched.
        if (b.vertices.empty()) continue;
        const Vertex& v = b.vertices[0];
        char line[160];
        // Four vertices make a quad, so the 8 vertices of "Hi" are printed as 2. snprintf cuts a
        // line too long for the buffer instead of writing past its end.
        std::snprintf(line, sizeof line, "%s %.0f,%.0f %.1f %zu%s", b.source().c_str(), v.pos.x, v.pos.y, v.color.r,
                      b.vertices.size() / 4, b.clipped ? " clipped" : "");
        out.push_back(line);
    }
    return out;
}

TEST_F(UiTest, ACanvasDrawsEveryChangeInTheNextFrame) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    Object& root = c->object();
    Object& panel = box(&root, "Panel", {100, 100}, {400, 300})->object();
    Image* panelImage = panel.add<Image>();
    Text* label = box(&panel, "Label", {10, 10}, {300, 60})->object().add<Text>();
    label->text = "Hi";
    label->alignment = TextAlign::UpperLeft;
    // The window has a mask but no graphic, so it adds no line of its own to the frame; it shows
    // only through the " clipped" on its child's line.
    Object& window = box(&panel, "Window", {0, 100}, {200, 100})->object();
    RectMask2D* mask = window.add<RectMask2D>();
    // Offsets add up through the parents: 100 + 0 + 50 across and 100 + 100 + 50 down put this
    // image at 150,250. It is 300 wide in a window of 200, so it does reach past the mask.
    Object& inner = box(&window, "Inner", {50, 50}, {300, 30})->object();
    inner.add<Image>();
    Object& empty = box(&root, "Empty", {600, 600}, {50, 50})->object();  // nothing drawn here yet
    Object& other = box(&root, "Other", {700, 100}, {100, 100})->object();
    other.add<Image>();
    // This frame draws the canvas once before the first change, so whatever is kept from it could
    // show up as stale output below.
    d().step();

    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::string> expected;
    };
    // Each step lists the whole frame in drawing order, which is tree order, so a change that
    // disturbs a neighbour fails as well. The changes add up: the red of 0.5 and the five glyphs
    // of "Hello" stay to the end. Moving the panel from 100,100 to 120,140 shifts its children by
    // the same 20 and 40, so the label goes from 113,120 to 133,160. Inner is reparented with
    // false and keeps its local offset, which puts it at 50,50 from the canvas corner, without the
    // mask.
    const Step steps[] = {
        {"as built", [] {},
         {"/Canvas/Panel 100,100 1.0 1", "/Canvas/Panel/Label 113,120 1.0 2", "/Canvas/Panel/Window/Inner 150,250 1.0 1 clipped",
          "/Canvas/Other 700,100 1.0 1"}},
        {"a colour", [&] { panelImage->color = {0.5f, 1, 1, 1}; },
         {"/Canvas/Panel 100,100 0.5 1", "/Canvas/Panel/Label 113,120 1.0 2", "/Canvas/Panel/Window/Inner 150,250 1.0 1 clipped",
          "/Canvas/Other 700,100 1.0 1"}},
        {"a text", [&] { label->text = "Hello"; },
         {"/Canvas/Panel 100,100 0.5 1", "/Canvas/Panel/Label 113,120 1.0 5", "/Canvas/Panel/Window/Inner 150,250 1.0 1 clipped",
          "/Canvas/Other 700,100 1.0 1"}},
        {"a graphic disabled", [&] { panelImage->setEnabled(false); },
         {"/Canvas/Panel/Label 113,120 1.0 5", "/Canvas/Panel/Window/Inner 150,250 1.0 1 clipped", "/Canvas/Other 700,100 1.0 1"}},
        {"and enabled", [&] { panelImage->setEnabled(true); },
         {"/Canvas/Panel 100,100 0.5 1", "/Canvas/Panel/Label 113,120 1.0 5", "/Canvas/Panel/Window/Inner 150,250 1.0 1 clipped",
          "/Canvas/Other 700,100 1.0 1"}},
        {"a layout", [&] { panel.get<RectTransform>()->anchoredPosition = {120, -140}; },
         {"/Canvas/Panel 120,140 0.5 1", "/Canvas/Panel/Label 133,160 1.0 5", "/Canvas/Panel/Window/Inner 170,290 1.0 1 clipped",
          "/Canvas/Other 700,100 1.0 1"}},
        {"a mask disabled", [&] { mask->setEnabled(false); },
         {"/Canvas/Panel 120,140 0.5 1", "/Canvas/Panel/Label 133,160 1.0 5", "/Canvas/Panel/Window/Inner 170,290 1.0 1",
          "/Canvas/Other 700,100 1.0 1"}},
        {"and enabled", [&] { mask->setEnabled(true); },
         {"/Canvas/Panel 120,140 0.5 1", "/Canvas/Panel/Label 133,160 1.0 5", "/Canvas/Panel/Window/Inner 170,290 1.0 1 clipped",
          "/Canvas/Other 700,100 1.0 1"}},
        {"an object deactivated", [&] { window.setActive(false); },
         {"/Canvas/Panel 120,140 0.5 1", "/Canvas/Panel/Label 133,160 1.0 5", "/Canvas/Other 700,100 1.0 1"}},
        {"and activated", [&] { window.setActive(true); },
         {"/Canvas/Panel 120,140 0.5 1", "/Canvas/Panel/Label 133,160 1.0 5", "/Canvas/Panel/Window/Inner 170,290 1.0 1 clipped",
          "/Canvas/Other 700,100 1.0 1"}},
        {"moved out of the mask", [&] { inner.setParent(&root, false); },
         {"/Canvas/Panel 120,140 0.5 1", "/Canvas/Panel/Label 133,160 1.0 5", "/Canvas/Other 700,100 1.0 1",
          "/Canvas/Inner 50,50 1.0 1"}},
        {"a graphic added where nothing drew", [&] { empty.add<Image>(); },
         {"/Canvas/Panel 120,140 0.5 1", "/Canvas/Panel/Label 133,160 1.0 5", "/Canvas/Empty 600,600 1.0 1",
          "/Canvas/Other 700,100 1.0 1", "/Canvas/Inner 50,50 1.0 1"}},
        {"a sibling order", [&] { panel.setAsLastSibling(); },
         {"/Canvas/Empty 600,600 1.0 1", "/Canvas/Other 700,100 1.0 1", "/Canvas/Inner 50,50 1.0 1",
          "/Canvas/Panel 120,140 0.5 1", "/Canvas/Panel/Label 133,160 1.0 5"}},
        {"a graphic destroyed", [&] {
             destroy(other.get<Image>());
             d().step();  // it goes at the end of the frame
         },
         {"/Canvas/Empty 600,600 1.0 1", "/Canvas/Inner 50,50 1.0 1", "/Canvas/Panel 120,140 0.5 1",
          "/Canvas/Panel/Label 133,160 1.0 5"}},
    };
    for (const Step& s : steps) {
        s.change();
        // One frame only: a change that took two frames to show would fail here.
        d().step();
        EXPECT_EQ(canvasFrame(frame()), s.expected) << s.what;
    }
}

TEST_F(UiTest, ACanvasMadeInsideAnotherLaysOutItsOwnPart) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* outer = canvas("Outer");
    RectTransform* column = box(&outer->object(), "Column", {0, 0}, {300, 1000});
    RectTransform* inner = box(&column->object(), "Inner", {0, 0}, {100, 50});
    RectTransform* row = box(&inner->object(), "Row", {0, 0}, {200, 100});
    // The first padding value is the left one, so the cell's distance from the row's left edge
    // tells which padding was last applied.
    row->object().add<HorizontalLayoutGroup>()->padding = {7, 0, 0, 0};
    RectTransform* cell = box(&row->object(), "Cell", {0, 0}, {30, 30});
    d().step(2);
    EXPECT_NEAR(cell->canvasRect().x - row->canvasRect().x, 7, 0.01) << "laid out by the outer canvas";

    // Once the middle object is a canvas of its own, the outer canvas leaves its tree
    // to it, even while it is switched off.
    inner->object().add<Canvas>()->setEnabled(false);
    // The padding changes while the inner canvas is off. If the outer canvas still laid out this
    // part, the cell would move to 9; it stays at 7 because neither canvas touches it.
    row->object().get<HorizontalLayoutGroup>()->padding = {9, 0, 0, 0};
    d().step(2);
    EXPECT_NEAR(cell->canvasRect().x - row->canvasRect().x, 7, 0.01) << "its own canvas is off";
    // Nothing but the switch changes here, and the padding of 9 set earlier takes effect now.
    inner->object().get<Canvas>()->setEnabled(true);
    d().step(2);
    EXPECT_NEAR(cell->canvasRect().x - row->canvasRect().x, 9, 0.01) << "laid out by its own canvas";
}

// ---- visibility ----

class Probe : public Behaviour {
public:
    // Messages pile up here in the order they arrive and stay until a case clears the list, so a
    // case that wants only the news of one change has to clear it first.
    std::vector<std::string> heard;
    void onBecameVisible() override { heard.push_back("visible " + object().name()); }
    void onBecameInvisible() override { heard.push_back("invisible " + object().name()); }
};

TEST_F(DrawTest, VisibilityFollowsTreeChangesAfterTheFirstCheck) {
    static bool registered = false;
    if (!registered) registry().add<Probe>("TestTreeProbe");
    registered = true;
    ASSERT_TRUE(d().loadScene("DrawEmpty"));
    std::vector<std::string> heard;
    auto probe = [&](Object& o) { return o.add<Probe>(); };
    // This inactive object has no sprite; it serves as the parent that takes another object out of
    // view in a later step.
    Object* hidden = createObject("Hidden");
    hidden->setActive(false);
    SpriteRenderer* first = sprite("First", "square");
    Probe* p1 = probe(first->object());
    d().step(2);
    // Two frames have passed but there is one message, since the probe hears changes of visibility
    // and not the state in each frame.
    ASSERT_EQ(p1->heard, std::vector<std::string>{"visible First"});

    struct Step {
        const char* what;
        std::function<std::vector<std::string>()> act;  // changes the tree, returns what the probes heard after a frame
        std::vector<std::string> expected;
    };
    // The first step fills these two and the later ones use them through the reference captures,
    // so the steps only work in the order given.
    Object* later = nullptr;
    Probe* p2 = nullptr;
    const Step steps[] = {
        {"a renderer made later is checked",
         [&] {
             later = createObject("Later");
             p2 = probe(*later);
             later->add<SpriteRenderer>()->picture.name = "square";
             d().step();
             return p2->heard;
         },
         {"visible Later"}},
        {"moved under an inactive object it leaves the view",
         [&] {
             p2->heard.clear();
             // Later keeps its own active flag; it is the inactive parent above it that takes it
             // out of view.
             later->setParent(hidden);
             d().step();
             return p2->heard;
         },
         {"invisible Later"}},
        {"moved back out it is seen again",
         [&] {
             p2->heard.clear();
             later->setParent(nullptr);
             d().step();
             return p2->heard;
         },
         {"visible Later"}},
        {"a copy is seen",
         [&] {
             // By now p2's list holds "visible Later", yet the copy's list has only its own
             // message: what the source heard is not copied with it.
             Object* copy = instantiate(*later);
             d().step();
             return copy->get<Probe>()->heard;
         },
         {"visible Later(Clone)"}},
        {"kept across a load it stays seen; the rest goes with the scene",
         [&] {
             // First goes away with the scene, so p1 is cleared before the load and not touched
             // after it. Only Later is kept, so only later and p2 can still be used.
             p1->heard.clear();
             p2->heard.clear();
             later->keepAcrossLoads();
             EXPECT_TRUE(d().loadScene("DrawEmpty"));
             d().step();
             // The list is expected to be empty at this point: an object kept across the load was
             // seen before and is seen after, so it hears nothing. A stray "invisible Later" or a
             // second "visible Later" would show up ahead of "visible AfterLoad".
             std::vector<std::string> out = p2->heard;
             Object* made = createObject("AfterLoad");
             Probe* p3 = probe(*made);
             made->add<SpriteRenderer>()->picture.name = "square";
             d().step();
             out.insert(out.end(), p3->heard.begin(), p3->heard.end());
             return out;
         },
         {"visible AfterLoad"}},
        {"a kept one deactivated leaves the view",
         [&] {
             p2->heard.clear();
             later->setActive(false);
             d().step();
             return p2->heard;
         },
         {"invisible Later"}},
    };
    // The changes happen here, as act is called, and not when the table is built; the failure text
    // names the step.
    for (const Step& s : steps) EXPECT_EQ(s.act(), s.expected) << s.what;
    EXPECT_TRUE(later->get<SpriteRenderer>() && !later->get<SpriteRenderer>()->isVisible());
}

// Objects keep their active-in-hierarchy answer between changes; every change
// that can alter it must be seen at once, on the object and below it.
TEST_F(UiTest, ActiveInHierarchyFollowsEveryChangeAtOnce) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Object* top = createObject("Top");
    Object* mid = createObject("Mid", top);
    // The leaf sits two levels below Top, so the cases that switch an ancestor have to reach past
    // a direct child.
    Object* leaf = createObject("Leaf", mid);
    Object* elsewhere = createObject("Elsewhere");
    auto* rect = leaf->add<RectTransform>();
    d().step();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool leafActive;
    };
    // The cases build on one another. When Mid is made a root, Elsewhere is switched off first, so
    // the leaf turns inactive and must be active again as soon as it leaves. The last case points
    // leaf at the child of a fresh copy: that child is active itself, but the copied root above it
    // is not.
    const Case cases[] = {
        {"as made", [] {}, true},
        {"its grandparent off", [&] { top->setActive(false); }, false},
        {"its grandparent on", [&] { top->setActive(true); }, true},
        {"moved under an inactive object", [&] { elsewhere->setActive(false); mid->setParent(elsewhere); }, false},
        {"that object on again", [&] { elsewhere->setActive(true); }, true},
        {"made a root", [&] { elsewhere->setActive(false); mid->setParent(nullptr); }, true},
        {"itself off", [&] { leaf->setActive(false); }, false},
        {"a copy of an inactive tree", [&] { leaf->setActive(true); mid->setActive(false); leaf = instantiate(*mid)->child(0); }, false},
    };
    for (const Case& c : cases) {
        // Asked before the change as well, so a stale answer would show.
        (void)leaf->activeInHierarchy();
        c.change();
        // No frame is stepped between the change and this question, so the answer cannot wait for
        // an update at the end of a frame.
        EXPECT_EQ(leaf->activeInHierarchy(), c.leafActive) << c.what;
    }
    // rect still belongs to the first Leaf, not to the copy that leaf points to by now. That
    // object is active itself, but Mid above it was switched off in the last case.
    EXPECT_FALSE(rect->isActiveAndEnabled());
}

// A sprite's corners are kept between frames; each thing they depend on, on the
// sprite or any object above it, must show in the next ask and the next frame.
TEST_F(DrawTest, KeptSpriteCornersFollowEveryChangeTheyDependOn) {
    ASSERT_TRUE(d().loadScene("DrawEmpty"));
    Object* parent = createObject("Parent");
    Object* other = createObject("Other");
    other->setLocalPosition({1, -1, 0});
    SpriteRenderer* r = sprite("Child", "square");
    // Passing false keeps the local position, so the sprite takes on the parent's placement from
    // here on.
    r->object().setParent(parent, false);
    d().step();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes pile up, so later cases check a sprite that is moved, scaled, turned and flipped
    // at once. Other stands at 1,-1 from the start, so moving the sprite under it changes the
    // corners by itself.
    const Case cases[] = {
        {"parent moved", [&] { parent->setLocalPosition({0.5f, 0.25f, 0}); }},
        {"parent scaled", [&] { parent->setLocalScale({2, 0.5f, 1}); }},
        {"parent turned", [&] { parent->setLocalRotation(30); }},
        {"placed in world", [&] { r->object().setPosition({-1, 1, 0}); }},
        {"turned in world", [&] { r->object().setRotation(-45); }},
        {"flipped", [&] { r->flipX = true; }},
        {"sized", [&] { r->size = {2, 1}; }},
        {"another picture", [&] { r->picture.name = "corner"; }},
        {"moved to another parent", [&] { r->object().setParent(other, false); }},
        {"that parent moved", [&] { other->setLocalPosition({-2, 0, 0}); }},
    };
    for (const Case& c : cases) {
        c.change();
        Vec2 kept[4], uv[4], fresh[4], freshUv[4];
        ASSERT_TRUE(r->corners(kept, uv)) << c.what;
        // The same inputs are worked out anew, without the kept corners. Both come from the same
        // arithmetic, so the loop below compares for exact equality: a corner kept too long
        // differs, and no rounding has to be allowed for.
        ASSERT_TRUE(placeSprite(r->object(), spriteInfo(d().engine(), r->picture.name), r->drawSize(), r->flipX, r->flipY,
                                fresh, freshUv));
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(kept[k].x, fresh[k].x) << c.what << " corner " << k;
            EXPECT_EQ(kept[k].y, fresh[k].y) << c.what << " corner " << k;
            EXPECT_EQ(uv[k].x, freshUv[k].x) << c.what << " corner " << k;
        }
        d().step();
        // The path is asked for again in each case because it changes when the sprite moves to
        // another parent.
        const DrawBatch* b = batchOf(r->object().path());
        ASSERT_NE(b, nullptr) << c.what;
        const WorldView view = WorldView::of(d().engine());
        // The drawn vertex is in screen units, so the first fresh corner goes through the view
        // before the two are compared, and this time a small tolerance is left for the conversion.
        EXPECT_NEAR(b->vertices[0].pos.x, view.toScreen(fresh[0]).x, 1e-3) << c.what;
        EXPECT_NEAR(b->vertices[0].pos.y, view.toScreen(fresh[0]).y, 1e-3) << c.what;
    }
}

}  // namespace
