// UI rectangles from anchors and pivots, canvas scaling with the window, and the
// layout groups: sibling order, skipped inactive children, grids and fitters.
#include "ui_fixture.hpp"

using namespace eng;
using namespace ui_testing;

namespace {

// One row of the anchor table. On each axis the size is the anchor span times the parent's size
// plus `size`, and the pivot point lies at the pivot's fraction of that span, shifted by `pos`.
// For "top bar" the width is 1920 - 100 = 1820 and the pivot point is (960, 1070), so the
// lower-left corner is (960 - 910, 1070 - 80) = (50, 990).
struct RectCase {
    // Serves both as the object's name and as the failure message.
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    Rect expected;  // on a 1920 x 1080 canvas, lower-left corner
};

TEST_F(UiTest, RectsFollowAnchorsPivotPositionAndSize) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    const RectCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {910, 515, 100, 50}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {200, 100}, {10, 960, 200, 100}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1880, 1060}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-100, 80}, {50, 990, 1820, 80}},
        {"middle quarter from its corner", {0.25f, 0.25f}, {0.75f, 0.75f}, {0, 0}, {5, 5}, {0, 0}, {485, 275, 960, 540}},
        {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {-30, 40}, {300, 200}, {1590, 40, 300, 200}},
    };
    // The rects are read straight after they are built, with no step between, so they must not
    // depend on a frame having run. The cases share one canvas but do not push each other about,
    // as it has no layout group.
    for (const auto& k : cases) {
        RectTransform* r = rect(&c->object(), k.what, k.anchorMin, k.anchorMax, k.pivot, k.pos, k.size);
        EXPECT_TRUE(near(r->canvasRect(), k.expected)) << k.what;
        // With no scale or object position set, the laid-out rect and the canvas rect agree; the
        // next test separates them.
        EXPECT_TRUE(near(r->rect(), k.expected)) << k.what;
    }
}

// Canvas y runs up while box() takes y down: the panel's top is 1080 - 100 = 980, so its bottom is
// at 780. The inner rect is the panel's size less 20 on each axis, centred, which leaves a margin
// of 10 all round.
TEST_F(UiTest, ChildRectsNestAndTheObjectsScaleAndPositionApply) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    RectTransform* panel = box(&c->object(), "Panel", {100, 100}, {400, 200});
    RectTransform* inner = rect(&panel->object(), "Inner", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    EXPECT_TRUE(near(panel->canvasRect(), {100, 780, 400, 200}));
    EXPECT_TRUE(near(inner->canvasRect(), {110, 790, 380, 180}));

    // Scale grows from the pivot (the panel's top-left) and carries the children.
    panel->object().setLocalScale({2, 2, 1});
    EXPECT_TRUE(near(panel->canvasRect(), {100, 580, 800, 400}));
    // Measured from the panel's pivot at (100, 980), the inner corner (110, 790) is offset by (10,
    // -190). Doubled, that is (20, -380), which gives (120, 600).
    EXPECT_TRUE(near(inner->canvasRect(), {120, 600, 760, 360}));
    EXPECT_TRUE(near(inner->rect(), {110, 790, 380, 180})) << "the laid-out rect is before the scale";

    // The object's position adds to the anchored position, as a tween moves it.
    panel->object().setLocalScale({1, 1, 1});
    panel->object().setLocalPosition({50, -10, 0});
    EXPECT_TRUE(near(inner->canvasRect(), {160, 780, 380, 180}));
}

// `scale` is the expected number of screen pixels per canvas unit. `mode` stands last with a
// default, so only the Expand rows need to name it.
struct ScaleCase {
    Vec2 screen;
    float match;
    float scale;
    ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight;
};

// The match blends the width ratio (0) and the height ratio (1) as powers, not as a plain average:
// 2560 x 1080 has ratios 4/3 and 1, so a match of 0.5 gives sqrt(4/3). Expand takes the smaller
// ratio: 800 x 600 gives min(0.417, 0.556), and the canvas becomes 1920 x 1440 units.
TEST_F(UiTest, TheCanvasScalesWithTheWindow) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    Image* full = rect(&c->object(), "Full", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->object().add<Image>();
    Image* button = rect(&c->object(), "Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100})->object().add<Image>();
    const ScaleCase cases[] = {
        {{1920, 1080}, 0.5f, 1},
        {{960, 540}, 0, 0.5f},
        {{1280, 720}, 1, 2.f / 3},
        {{2560, 1080}, 0, 4.f / 3},
        {{2560, 1080}, 1, 1},
        {{2560, 1080}, 0.5f, std::sqrt(4.f / 3)},
        // Expand: the whole 1920 x 1080 stays inside, whatever the match.
        {{800, 600}, 0.5f, 800.f / 1920, ScreenMatchMode::Expand},
        {{2520, 1080}, 0, 1, ScreenMatchMode::Expand},
        {{1280, 720}, 1, 2.f / 3, ScreenMatchMode::Expand},
        {{1080, 1920}, 1, 1080.f / 1920, ScreenMatchMode::Expand},
    };
    for (const auto& k : cases) {
        d().backend().setScreenSize(k.screen);
        c->matchWidthOrHeight = k.match;
        c->screenMatchMode = k.mode;
        // The step comes after all three settings and before any reading, so that the scale and
        // the draw list belong to this case.
        d().step();
        std::string what = std::to_string(k.screen.x) + "x" + std::to_string(k.screen.y) + " match " + std::to_string(k.match);
        EXPECT_NEAR(c->scaleFactor(), k.scale, 1e-4) << what;
        EXPECT_NEAR(c->size().x, k.screen.x / k.scale, 0.01) << what;
        EXPECT_NEAR(c->size().y, k.screen.y / k.scale, 0.01) << what;
        // The two conversions must undo each other at every scale in the table.
        Vec2 p = c->canvasToScreen(c->screenToCanvas({123, 456}));
        EXPECT_NEAR(p.x, 123, 1e-3);
        EXPECT_NEAR(p.y, 456, 1e-3);

        // Looked up afresh in each pass, because the batches belong to the frame just drawn.
        const DrawBatch* f = batchOf(full->object().path());
        const DrawBatch* b = batchOf(button->object().path());
        ASSERT_TRUE(f && b) << what;
        // A stretched panel covers the window; a fixed-size button keeps its size in canvas units.
        EXPECT_NEAR(f->vertices[0].pos.x, 0, 0.01) << what;
        EXPECT_NEAR(f->vertices[0].pos.y, 0, 0.01) << what;
        EXPECT_NEAR(f->vertices[2].pos.x, k.screen.x, 0.01) << what;
        EXPECT_NEAR(f->vertices[2].pos.y, k.screen.y, 0.01) << what;
        // The corners run round the quad: 0 to 1 is the width, 1 to 2 the height, and 0 and 2 are
        // opposite. At 1280 x 720 the button is 133.3 x 66.7 pixels.
        EXPECT_NEAR(b->vertices[1].pos.x - b->vertices[0].pos.x, 200 * k.scale, 0.01) << what;
        EXPECT_NEAR(b->vertices[2].pos.y - b->vertices[1].pos.y, 100 * k.scale, 0.01) << what;
        EXPECT_NEAR((b->vertices[0].pos.x + b->vertices[2].pos.x) / 2, k.screen.x / 2, 0.01) << what;
    }
}

// Where each child's top-left corner is, from the parent's top-left (x right, y down), and its size.
std::vector<Rect> placed(Object& parent) {
    std::vector<Rect> out;
    // The parent and each active child must have a RectTransform, since both are read without a
    // check.
    Rect p = parent.get<RectTransform>()->canvasRect();
    for (size_t i = 0; i < parent.childCount(); ++i) {
        Object* c = parent.child(i);
        // Inactive children leave no entry, so positions in the result count active children and
        // can differ from sibling indices.
        if (!c->activeSelf()) continue;
        Rect r = c->get<RectTransform>()->canvasRect();
        // Turns y round by subtracting the child's top edge from the parent's. With the parent's
        // top at 1080 and a child spanning 1010 to 1060, y is 20.
        out.push_back({r.x - p.x, (p.y + p.h) - (r.y + r.h), r.w, r.h});
    }
    return out;
}

// A wrong count ends only this helper, before the loop can index past the shorter list; the
// calling test carries on.
void expectPlaced(Object& parent, const std::vector<Rect>& expected, const std::string& what) {
    auto got = placed(parent);
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(near(got[i], expected[i])) << what << " child " << i;
}

TEST_F(UiTest, AVerticalGroupStacksActiveChildrenInSiblingOrder) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    RectTransform* column = box(&c->object(), "Column", {0, 0}, {300, 1000});
    auto* group = column->object().add<VerticalLayoutGroup>();
    // The order is left, right, top, bottom, as the expected places show: x starts at 10, y at 20,
    // and the controlled width is 300 - 10 - 10 = 280.
    group->padding = {10, 10, 20, 0};
    group->spacing = 5;
    Object& col = column->object();
    box(&col, "A", {0, 0}, {100, 50});
    box(&col, "B", {0, 0}, {120, 60})->object().setActive(false);
    box(&col, "C", {0, 0}, {80, 40});
    RectTransform* dd = box(&col, "D", {0, 0}, {100, 30});
    d().step();
    // B takes up neither height nor spacing while inactive: C starts at 20 + 50 + 5 = 75 and D at
    // 75 + 40 + 5 = 120.
    expectPlaced(col, {{10, 20, 100, 50}, {10, 75, 80, 40}, {10, 120, 100, 30}}, "upper left");

    dd->object().setAsFirstSibling();
    d().step();
    expectPlaced(col, {{10, 20, 100, 30}, {10, 55, 100, 50}, {10, 110, 80, 40}}, "after moving D first");

    col.find("B")->setActive(true);
    group->childAlignment = TextAlign::UpperCenter;
    d().step();
    // The inner box spans x 10 to 290, so its centre is 150 and B, 120 wide, starts at 90. B
    // returns to its sibling place between A and C.
    expectPlaced(col, {{100, 20, 100, 30}, {100, 55, 100, 50}, {90, 110, 120, 60}, {110, 175, 80, 40}}, "B back, centred");

    group->controlChildWidth = true;
    d().step();
    expectPlaced(col, {{10, 20, 280, 30}, {10, 55, 280, 50}, {10, 110, 280, 60}, {10, 175, 280, 40}}, "full width");
}

TEST_F(UiTest, AHorizontalGroupPlacesChildrenAlongWithAlignmentAcross) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    RectTransform* row = box(&c->object(), "Row", {0, 0}, {600, 200});
    auto* group = row->object().add<HorizontalLayoutGroup>();
    group->padding = {20, 0, 10, 10};
    group->spacing = 10;
    // One setting steers both axes: "Right" places the whole run along the row, "Middle" places
    // each child on its own across it.
    group->childAlignment = TextAlign::MiddleRight;
    box(&row->object(), "A", {0, 0}, {100, 50});
    box(&row->object(), "B", {0, 0}, {200, 100});
    d().step();
    // Inner box 580 x 180 from (20, 10); the pair is 310 wide, flush right and centred down.
    expectPlaced(row->object(), {{290, 75, 100, 50}, {400, 50, 200, 100}}, "middle right");

    group->controlChildHeight = true;
    group->childAlignment = TextAlign::UpperLeft;
    d().step();
    // Only the height is taken over, to 200 - 10 - 10 = 180; the widths stay, so B starts at 20 +
    // 100 + 10 = 130.
    expectPlaced(row->object(), {{20, 10, 100, 180}, {130, 10, 200, 180}}, "full height");
}

TEST_F(UiTest, AGridFillsCellsRowByRow) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    RectTransform* area = box(&c->object(), "Grid", {0, 0}, {500, 500});
    auto* grid = area->object().add<GridLayoutGroup>();
    grid->padding = {10, 0, 10, 0};
    grid->cellSize = {100, 50};
    grid->spacing = {10, 20};
    grid->constraint = GridConstraint::FixedColumnCount;
    grid->constraintCount = 3;
    // The 10 x 10 size given here does not survive: the grid sets each active child to cellSize.
    for (int i = 0; i < 6; ++i) box(&area->object(), "Cell" + std::to_string(i), {0, 0}, {10, 10});
    // Five cells remain, and the later ones close the gap. Cells repeat every 110 across and 70
    // down, so the fourth active child opens the second row at y 80.
    area->object().child(2)->setActive(false);
    d().step();
    expectPlaced(area->object(),
                 {{10, 10, 100, 50}, {120, 10, 100, 50}, {230, 10, 100, 50}, {10, 80, 100, 50}, {120, 80, 100, 50}},
                 "three columns");

    grid->constraint = GridConstraint::Flexible;  // (490 + 10) / 110: four fit
    d().step();
    expectPlaced(area->object(),
                 {{10, 10, 100, 50}, {120, 10, 100, 50}, {230, 10, 100, 50}, {340, 10, 100, 50}, {10, 80, 100, 50}},
                 "as many as fit");
    EXPECT_EQ(grid->columns(5), 4);

    grid->constraint = GridConstraint::FixedRowCount;
    grid->constraintCount = 2;
    grid->childAlignment = TextAlign::MiddleCenter;
    // Five cells in two rows need three columns, rounding 5 / 2 up. The block then starts at 10 +
    // (490 - 320) / 2 = 95 across and 10 + (490 - 120) / 2 = 195 down.
    d().step();
    // Three columns, two rows: a 320 x 120 block centred in the 490 x 490 inner box.
    expectPlaced(area->object(),
                 {{95, 195, 100, 50}, {205, 195, 100, 50}, {315, 195, 100, 50}, {95, 265, 100, 50}, {205, 265, 100, 50}},
                 "two rows, centred");
}

TEST_F(UiTest, AContentSizeFitterTakesTheGroupsSize) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    Canvas* c = canvas();
    RectTransform* list = rect(&c->object(), "List", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 10});
    auto* group = list->object().add<VerticalLayoutGroup>();
    group->padding = {0, 0, 8, 12};
    group->spacing = 4;
    auto* fitter = list->object().add<ContentSizeFitter>();
    // Only the vertical axis is fitted, so the starting height of 10 gives way to the group's
    // preferred height while the width of 300 stays.
    fitter->verticalFit = FitMode::PreferredSize;
    for (int i = 0; i < 5; ++i) box(&list->object(), "Row" + std::to_string(i), {0, 0}, {250, 40});
    d().step();
    EXPECT_NEAR(list->size().y, 8 + 12 + 5 * 40 + 4 * 4, 0.01);
    EXPECT_NEAR(list->size().x, 300, 0.01) << "the unfitted axis keeps its size";
    list->object().child(4)->setActive(false);
    d().step();
    // An inactive row takes its spacing with it: the height drops from 236 to 192, that is 40 for
    // the row and 4 for one gap.
    EXPECT_NEAR(list->size().y, 8 + 12 + 4 * 40 + 3 * 4, 0.01);
    expectPlaced(list->object(), {{0, 8, 250, 40}, {0, 52, 250, 40}, {0, 96, 250, 40}, {0, 140, 250, 40}}, "fitted");
}

}  // namespace

// A label kept over a world object: its centre sits on the object's screen
// point (plus the offset) and goes with the object when it moves.
TEST_F(UiTest, ALabelFollowsItsWorldObjectOnTheScreen) {
    ASSERT_TRUE(d().loadScene("UiEmpty"));
    eng::Object* board = eng::createObject("Board");
    board->setPosition({2, -1, 0});
    Canvas* c = canvas();
    // The label hangs by its top-left pivot and starts at (30, -40), yet centres are compared
    // below, so following has to allow for both.
    RectTransform* label = rect(&c->object(), "Label", {0, 1}, {0, 1}, {0, 1}, {30, -40}, {80, 40});
    auto* follow = label->object().add<FollowWorldPoint>();
    follow->target = board;
    follow->offset = {0, 0.5f};
    d().step();
    // Worked out from the engine's own world-to-screen conversion, so no camera numbers are fixed
    // here. The offset is in world units: y -1 + 0.5 = -0.5.
    auto expected = [&](eng::Vec2 world) { return c->screenToCanvas(d().engine().worldToScreen(world)); };
    eng::Vec2 at = label->canvasRect().center(), want = expected({2, -0.5f});
    EXPECT_NEAR(at.x, want.x, 0.01f);
    EXPECT_NEAR(at.y, want.y, 0.01f);

    board->setPosition({-3, 2, 0});
    // The label catches up during a step, not at the moment the board is moved.
    d().step();
    at = label->canvasRect().center();
    want = expected({-3, 2.5f});
    EXPECT_NEAR(at.x, want.x, 0.01f);
    EXPECT_NEAR(at.y, want.y, 0.01f);
}
