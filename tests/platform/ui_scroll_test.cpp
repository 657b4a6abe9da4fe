// A scroll list of twelve 50-unit rows in a 400 x 200 viewport at (100, 100) from
// the screen's top-left: drags move it within its limits, drawing and taps are
// clipped to the viewport, and rows hear when they come into view or leave it.
#include "ui_fixture.hpp"

using namespace eng;
using namespace ui_testing;

namespace {

using Lines = std::vector<std::string>;

class UiScroll : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(d().loadScene("UiScroll"));
        scroll_ = find("/Canvas/List")->get<ScrollRect>();
        ASSERT_TRUE(scroll_);
    }
    Lines take() {
        Lines l = log();
        log().clear();
        return l;
    }
    // Turns the list into one that scrolls only sideways, its content 1000 wide.
    RectTransform* sideways() {
        scroll_->horizontal = true;
        scroll_->vertical = false;
        RectTransform* content = scroll_->content.get();
        content->object().get<VerticalLayoutGroup>()->controlChildWidth = false;
        content->anchorMin = content->anchorMax = {0, 1};
        content->pivot = {0, 1};
        content->sizeDelta.x = 1000;
        d().step();
        return content;
    }
    ScrollRect* scroll_ = nullptr;
};

TEST_F(UiScroll, RowsInViewAreVisibleFromTheFirstFrame) {
    EXPECT_EQ(take(), (Lines{"visible Row0", "visible Row1", "visible Row2", "visible Row3"}))
        << "Row4 only touches the viewport's edge";
    EXPECT_NEAR(scroll_->normalizedPosition().y, 1, 1e-4) << "at the top";
    Rect content = scroll_->content->canvasRect();
    EXPECT_NEAR(content.h, 600, 0.01) << "the fitter sizes the content to its rows";
    EXPECT_NEAR(find("/Canvas/List/Viewport/Content/Row5")->get<RectTransform>()->canvasRect().w, 400, 0.01);
}

TEST_F(UiScroll, ADragScrollsWithoutClickingAndRowsReportTheirVisibility) {
    take();
    d().press({300, 260});  // on Row3
    d().drag({300, 200});
    d().drag({300, 140});  // 120 up
    d().release({300, 140});
    EXPECT_EQ(take(), (Lines{"invisible Row0", "visible Row4", "visible Row5", "invisible Row1", "visible Row6"}));
    EXPECT_NEAR(scroll_->normalizedPosition().y, 1 - 120.f / 400, 1e-4);
    EXPECT_TRUE(scroll_->rowVisible(*find("/Canvas/List/Viewport/Content/Row2")));
    EXPECT_FALSE(scroll_->rowVisible(*find("/Canvas/List/Viewport/Content/Row7")));

    // A drag far past the end stops at the last row.
    d().press({300, 250});
    d().drag({300, -3000});
    d().release({300, -3000});
    EXPECT_NEAR(scroll_->normalizedPosition().y, 0, 1e-4);
    Rect last = find("/Canvas/List/Viewport/Content/Row11")->get<RectTransform>()->canvasRect();
    EXPECT_NEAR(last.y, scroll_->viewRect().y, 0.01) << "the last row sits on the viewport's bottom";
    take();
    d().press({300, 150});
    d().drag({300, 5000});
    d().release({300, 5000});
    EXPECT_NEAR(scroll_->normalizedPosition().y, 1, 1e-4);

    scroll_->setNormalizedPosition({0, 0.5f});
    EXPECT_NEAR(scroll_->content->canvasRect().y + 600, 980 + 200, 0.01) << "half of the 400 units of travel";
}

TEST_F(UiScroll, ATapOnARowClicksItWithItsIndexAsSender) {
    take();
    d().tap("/Canvas/List/Viewport/Content/Row1");
    EXPECT_EQ(take(), (Lines{"Clicked 1 from /Canvas/List/Viewport/Content/Row1 #1"}));
}

TEST_F(UiScroll, RowsAreClippedToTheViewportForDrawingAndTaps) {
    d().step();
    for (const char* row : {"Row0", "Row3", "Row9"}) {
        std::string path = std::string("/Canvas/List/Viewport/Content/") + row;
        const DrawBatch* b = batchOf(path);
        ASSERT_TRUE(b) << row;
        EXPECT_TRUE(b->clipped) << row;
        EXPECT_TRUE(near(b->clip, {100, 100, 400, 200})) << row;
    }
    EXPECT_FALSE(batchOf("/Canvas/List/Viewport")->clipped) << "the viewport's own picture is not clipped";

    take();
    // Row5 lies at y 350..400 on screen, below the viewport: the tap is not the list's.
    d().tapScreen({300, 375});
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(eventSystem().raycast({300, 375}).graphic, nullptr);
}

TEST_F(UiScroll, HorizontalScrollingFollowsOnlyItsAxis) {
    RectTransform* content = sideways();
    d().press({400, 200});
    d().drag({300, 150});
    d().release({300, 150});
    EXPECT_NEAR(scroll_->normalizedPosition().x, 100.f / 600, 1e-4);
    EXPECT_NEAR(content->canvasRect().y + content->canvasRect().h, 980, 0.01) << "no vertical movement";
}

// A desktop mouse wheel over the list: away from the user shows the rows above,
// towards the user those below, within the same limits as a drag; a wheel
// outside the list moves nothing.
TEST_F(UiScroll, TheMouseWheelScrollsTheListUnderThePointer) {
    take();
    scroll_->scrollSensitivity = 60;
    d().turnWheel({300, 200}, {0, -2});  // towards the user: 120 down the list, in one move
    EXPECT_NEAR(scroll_->normalizedPosition().y, 1 - 120.f / 400, 1e-4);
    EXPECT_EQ(take(), (Lines{"invisible Row0", "invisible Row1", "visible Row4", "visible Row5", "visible Row6"}));
    d().turnWheel({300, 200}, {0, 1});
    EXPECT_NEAR(scroll_->normalizedPosition().y, 1 - 60.f / 400, 1e-4);
    d().turnWheel({700, 200}, {0, -5});  // beside the list
    EXPECT_NEAR(scroll_->normalizedPosition().y, 1 - 60.f / 400, 1e-4);
    d().turnWheel({300, 200}, {0, 50});
    EXPECT_NEAR(scroll_->normalizedPosition().y, 1, 1e-4) << "stops at the top";
    d().turnWheel({300, 200}, {0, -50});
    EXPECT_NEAR(scroll_->normalizedPosition().y, 0, 1e-4) << "stops at the end";

    // A list that scrolls only sideways takes the wheel sideways.
    scroll_->content->anchoredPosition = {0, 0};
    sideways();
    d().turnWheel({300, 200}, {0, -1});
    EXPECT_NEAR(scroll_->normalizedPosition().x, 60.f / 600, 1e-4);
}

}  // namespace
