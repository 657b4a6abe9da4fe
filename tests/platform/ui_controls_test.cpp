// Controls on a canvas, tapped and dragged through the engine's input: buttons by
// method name with their argument and sender, disabled controls, UI over the
// world, canvas order, sliders, toggles, input fields and drop-downs.
#include "ui_fixture.hpp"

using namespace eng;
using namespace ui_testing;

namespace {

using Lines = std::vector<std::string>;

// Starts each test from a freshly loaded UiControls scene with an empty log, so the exact-list
// comparisons against log() see just what that test's own input caused. A fatal failure in SetUp
// makes GoogleTest skip the test body.
class UiControls : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(d().loadScene("UiControls"));
        // Clearing comes after the load, so anything logged while the scene starts is not counted.
        log().clear();
    }
    // Gives null when the path finds no object. The tests dereference the result directly, so a
    // path here has to match the scene exactly.
    template <class T>
    T* at(const std::string& path) {
        Object* o = find(path);
        return o ? o->get<T>() : nullptr;
    }
};

TEST_F(UiControls, AButtonCallsEachMethodByNameWithItsArgumentAndTheSender) {
    ASSERT_TRUE(d().tap("/Canvas/Row/B1"));
    // One tap yields two lines because the button has two listeners, and they run in a fixed
    // order: the numeric argument first, then the string one.
    EXPECT_EQ(log(), (Lines{"Clicked 11 from /Canvas/Row/B1 #1", "Named b1 from /Canvas/Row/B1 #1"}));
    EXPECT_EQ(ui::currentSender(), nullptr) << "the sender is known only during the call";
    log().clear();
    d().tapScreen({700, 150});  // the centre of B2
    EXPECT_EQ(log(), (Lines{"Clicked 12 from /Canvas/Row/B2 #2", "Named b2 from /Canvas/Row/B2 #2"}));
}

TEST_F(UiControls, AClickNeedsTheReleaseOverTheSameButton) {
    Image* b0 = at<Image>("/Canvas/Row/B0");
    Button* button = at<Button>("/Canvas/Row/B0");
    d().press({200, 150});
    EXPECT_EQ(b0->stateTint(), button->pressedColor) << "pressed while held";
    EXPECT_TRUE(log().empty()) << "nothing fires on the press";
    // The buttons in the row sit 250 pixels apart, so moving from x 200 to 450 leaves B0 and lands
    // on the centre of B1.
    d().drag({450, 150});
    d().release({450, 150});  // over B1
    // An empty log also shows that B1 did not fire, though the release landed on it: a click
    // belongs to the button that took the press.
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(b0->stateTint(), button->normalColor);

    d().press({200, 150});
    // A move of ten pixels stays inside B0, which spans x 100 to 300 and y 100 to 200, so the drag
    // does not cancel the click.
    d().drag({210, 160});
    d().release({210, 160});
    EXPECT_EQ(log(), (Lines{"Clicked 10 from /Canvas/Row/B0 #0", "Named b0 from /Canvas/Row/B0 #0"}));
}

TEST_F(UiControls, ANonInteractableButtonDoesNothingButStillCoversTheWorld) {
    Button* disabled = at<Button>("/Canvas/Disabled");
    d().step();
    EXPECT_EQ(at<Image>("/Canvas/Disabled")->stateTint(), disabled->disabledColor);
    // A true result from tap does not mean that a click fired: here it is true while the log stays
    // empty.
    ASSERT_TRUE(d().tap("/Canvas/Disabled"));
    EXPECT_TRUE(log().empty());

    Button* b0 = at<Button>("/Canvas/Row/B0");
    // The same button is switched off and on again at run time; the two lines at the end are its
    // two listeners, back at work after one tap.
    b0->interactable = false;
    d().tap("/Canvas/Row/B0");
    EXPECT_TRUE(log().empty());
    b0->interactable = true;
    d().tap("/Canvas/Row/B0");
    EXPECT_EQ(log().size(), 2u);
}

TEST_F(UiControls, UiOverAColliderTakesTheTap) {
    // The tap point is projected from the world origin, so it lies over the world box wherever the
    // camera puts it; x 960 is the middle of a 1920-pixel window.
    Vec2 world = d().engine().worldToScreen({0, 0});
    ASSERT_NEAR(world.x, 960, 0.5);
    d().tapScreen(world);
    EXPECT_TRUE(log().empty()) << "the cover panel is over the world box";

    // Only the hit flag changes and the panel stays in place, so what lets the tap through to the
    // collider is raycastTarget and not the panel's absence.
    at<Image>("/Canvas/Cover")->raycastTarget = false;
    d().tapScreen(world);
    EXPECT_EQ(log(), (Lines{"tap /WorldBox"}));
    log().clear();

    // A canvas made mid-game blocks at once; destroying it lets taps through again.
    Object* overlay = createObject("Overlay");
    overlay->add<Canvas>()->sortingOrder = 5;
    rect(overlay, "Shade", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->object().add<Image>();
    // No step() is called between building the canvas and this tap, so hit testing must find new
    // canvases without waiting for a frame.
    d().tapScreen(world);
    EXPECT_TRUE(log().empty());
    destroy(overlay);
    // A frame runs between destroy and the next tap, so the test does not demand that a destroyed
    // canvas stops blocking at once.
    d().step();
    d().tapScreen(world);
    EXPECT_EQ(log(), (Lines{"tap /WorldBox"}));
}

TEST_F(UiControls, TheTopmostCanvasAndTheLastSiblingGetThePress) {
    // Two buttons on the same spot in one canvas: the later sibling is on top.
    Object* row = find("/Canvas/Row");
    // Over becomes a sibling of Row under the same canvas, so the twin covers B0 through its place
    // in the tree, with no sorting order involved.
    Object* over = createObject("Over", row->parent());
    box(over, "Twin", {100, 100}, {200, 100})->object().add<Image>();
    Object* twin = over->find("Twin");
    auto* b = twin->add<Button>();
    // A listener is a target object, a method name and an argument. With the empty argument the
    // log line is just the method and the sender.
    b->onClick.push_back({Ref<Object>(find("/Log")), "Plain", {}});
    d().tapScreen({200, 150});
    EXPECT_EQ(log(), (Lines{"Plain from /Canvas/Over/Twin #0"}));
    log().clear();

    // A canvas of a lower order draws below and is hit after; a higher one is hit first.
    Object* under = createObject("Under");
    under->add<Canvas>()->sortingOrder = -1;
    box(under, "Low", {100, 100}, {200, 100})->object().add<Image>();
    auto* low = under->find("Low")->add<Button>();
    low->onClick.push_back({Ref<Object>(find("/Log")), "Clicked", 1});
    d().tapScreen({200, 150});
    // Under covers the same spot but has order -1, so the press still goes to the twin in the main
    // canvas.
    EXPECT_EQ(log(), (Lines{"Plain from /Canvas/Over/Twin #0"}));
    log().clear();
    // The order is changed on a live canvas and the next tap has to respect it, again with no
    // step() in between.
    under->get<Canvas>()->sortingOrder = 3;
    d().tapScreen({200, 150});
    EXPECT_EQ(log(), (Lines{"Clicked 1 from /Under/Low #0"}));

    // Draw order agrees: the order-3 canvas's batches come after the main canvas's.
    d().step();
    const auto& batches = frame().batches();
    // Gives the position of the first batch drawn from the object at this path, or -1 if there is
    // none. A later position means drawn later, and so on top.
    auto index = [&](const std::string& path) {
        for (size_t i = 0; i < batches.size(); ++i)
            if (batches[i].source() == path) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(index("/Canvas/Row/B0"), index("/Canvas/Over/Twin"));
    EXPECT_LT(index("/Canvas/Over/Twin"), index("/Under/Low"));

    // A sorting layer further up the table wins over any order on a lower one,
    // for hits and for drawing; the same layer name as a sprite's.
    Object* above = createObject("Above");
    Canvas* aboveCanvas = above->add<Canvas>();
    aboveCanvas->sortingLayer = "Front";
    // The orders are set against the expected result: -5 here and 500 on Under below. If order
    // were compared before layer, Under would win the tap.
    aboveCanvas->sortingOrder = -5;
    box(above, "Top", {100, 100}, {200, 100})->object().add<Image>();
    auto* top = above->find("Top")->add<Button>();
    top->onClick.push_back({Ref<Object>(find("/Log")), "Clicked", 2});
    under->get<Canvas>()->sortingOrder = 500;
    log().clear();
    d().tapScreen({200, 150});
    EXPECT_EQ(log(), (Lines{"Clicked 2 from /Above/Top #0"}));
    // Drawn in that order too (its quad would merge into the white batch below it).
    EXPECT_GT(aboveCanvas->drawLayer(), under->get<Canvas>()->drawLayer());
    // Moving the canvas to another layer hands the press back to Under, which shows that the layer
    // is read afresh and not fixed when the canvas is made.
    aboveCanvas->sortingLayer = "Background";
    log().clear();
    d().tapScreen({200, 150});
    EXPECT_EQ(log(), (Lines{"Clicked 1 from /Under/Low #0"}));
    EXPECT_LT(aboveCanvas->drawLayer(), under->get<Canvas>()->drawLayer());
}

TEST_F(UiControls, ASliderFollowsThePressAndTheDragInWholeNumbers) {
    Slider* s = at<Slider>("/Canvas/Slider");
    EXPECT_EQ(s->value, 5);
    // The track runs from x 100 to 500 on screen, at y 800..840.
    d().press({100 + 400 * 0.3f, 820});
    // The press alone moves the slider, before any drag: 30% along a track that stands for 0 to 10
    // gives 3.
    EXPECT_EQ(s->value, 3);
    d().drag({100 + 400 * 0.76f, 830});
    // 76% of the track is 7.6, which rounds to the nearest whole number, 8; cutting off the
    // fraction would give 7.
    EXPECT_EQ(s->value, 8);
    d().drag({900, 830});  // beyond the end
    d().release({900, 830});
    // x 900 is far past the track's end at 500, so the value is clamped to the maximum of 10.
    EXPECT_EQ(s->value, 10);
    // There is one line for each change of value. The release at the point of the last drag
    // changes nothing and so adds no fourth line. The value is passed as a float even in
    // whole-number mode.
    EXPECT_EQ(log(), (Lines{"Value 3.000000 from /Canvas/Slider #3", "Value 8.000000 from /Canvas/Slider #3",
                            "Value 10.000000 from /Canvas/Slider #3"}));
    // A frame runs before the fill and the handle are read, so their anchors reflect the last
    // value.
    d().step();
    EXPECT_FLOAT_EQ(at<RectTransform>("/Canvas/Slider/FillArea/Fill")->anchorMax.x, 1);
    EXPECT_FLOAT_EQ(at<RectTransform>("/Canvas/Slider/HandleArea/Handle")->anchorMin.x, 1);

    // Whole numbers must be off before the call, so that 2.5 is kept as it is. As a fraction of
    // the range it is 0.25, and 100 + 400 * 0.25 puts the handle at x 200.
    s->wholeNumbers = false;
    s->setValue(2.5f);
    d().step();
    EXPECT_FLOAT_EQ(at<RectTransform>("/Canvas/Slider/FillArea/Fill")->anchorMax.x, 0.25f);
    Rect handle = at<RectTransform>("/Canvas/Slider/HandleArea/Handle")->canvasRect();
    EXPECT_NEAR(handle.center().x, 200, 0.01) << "the handle sits at the value";

    // Dropping earlier lines here lets the final check speak for the disabled drag alone.
    log().clear();
    s->interactable = false;
    // x 450 would mean 8.75 on this track, far from 2.5, so any reaction to the press would show
    // in the value.
    d().press({450, 820});
    d().drag({480, 820});
    d().release({480, 820});
    EXPECT_FLOAT_EQ(s->value, 2.5f);
    EXPECT_TRUE(log().empty());
}

TEST_F(UiControls, TogglesFlipAndAGroupKeepsOneOn) {
    Toggle* a = at<Toggle>("/Canvas/Toggles/TA");
    Toggle* b = at<Toggle>("/Canvas/Toggles/TB");
    Image* checkB = at<Image>("/Canvas/Toggles/TB/Check");
    EXPECT_TRUE(a->isOn);
    EXPECT_FALSE(b->isOn);
    EXPECT_FALSE(checkB->enabled()) << "the check mark shows only while on";

    d().tap("/Canvas/Toggles/TB");
    EXPECT_TRUE(b->isOn);
    EXPECT_FALSE(a->isOn);
    EXPECT_TRUE(checkB->enabled());
    // The toggle that is switched off reports before the one that is switched on, and each passes
    // its new state. Listeners that act on both rely on this order.
    EXPECT_EQ(log(), (Lines{"Flag false from /Canvas/Toggles/TA #0", "Flag true from /Canvas/Toggles/TB #1"}));
    log().clear();

    // Tapping the toggle that is already on changes nothing in its group, so no listener is called
    // either.
    d().tap("/Canvas/Toggles/TB");
    EXPECT_TRUE(b->isOn) << "the group keeps one on";
    EXPECT_TRUE(log().empty());

    // Both toggles leave the group, so neither the tapped one nor its former partner is held to
    // the one-on rule.
    a->group.reset();
    b->group.reset();
    d().tap("/Canvas/Toggles/TB");
    EXPECT_FALSE(b->isOn) << "alone, a toggle switches off";
    EXPECT_EQ(log(), (Lines{"Flag false from /Canvas/Toggles/TB #1"}));
}

TEST_F(UiControls, AnInputFieldTakesTypedTextWhileSelected) {
    InputField* field = at<InputField>("/Canvas/Input");
    Text* label = at<Text>("/Canvas/Input/Label");
    Text* hint = at<Text>("/Canvas/Input/Hint");
    // Typing into a field without focus is dropped, not kept for later: the text is still only
    // what comes after the tap.
    field->type("ignored");
    EXPECT_EQ(field->text, "") << "not focused yet";
    EXPECT_TRUE(hint->enabled());

    d().tap("/Canvas/Input");
    EXPECT_EQ(ui::selected(), field);
    EXPECT_TRUE(field->isFocused());
    // Queued text reaches the field during the next step(), which also updates the label and hides
    // the hint.
    d().backend().queue({InputEvent::Kind::Text, {}, "Chef Ana"});
    d().step();
    EXPECT_EQ(field->text, "Chef Ana");
    EXPECT_EQ(label->text, "Chef Ana");
    EXPECT_FALSE(hint->enabled());

    d().backend().queue({InputEvent::Kind::Text, {}, "\b\bé!"});  // two erased, then the limit of 8
    d().step();
    // Erasing two of the eight characters leaves "Chef A", and two more fit. The result takes nine
    // bytes in UTF-8, so the limit of 8 counts characters and not bytes.
    EXPECT_EQ(field->text, "Chef Aé!");
    field->type("xyz");
    EXPECT_EQ(field->text, "Chef Aé!") << "at the limit";
    // None of the edits so far called the listener; it runs once, when editing ends, with the
    // final text.
    EXPECT_TRUE(log().empty());

    d().tapScreen({1900, 1000});  // empty space: deselects and ends the edit
    EXPECT_EQ(ui::selected(), nullptr);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(log(), (Lines{"Named Chef Aé! from /Canvas/Input #5"}));

    log().clear();
    d().tap("/Canvas/Input");
    // The backspace removes the exclamation mark and leaves the two-byte é whole; the newline ends
    // the edit and does not become part of the text.
    d().backend().queue({InputEvent::Kind::Text, {}, "\b\n"});
    d().step();
    EXPECT_EQ(log(), (Lines{"Named Chef Aé from /Canvas/Input #5"})) << "enter ends the edit";
}

TEST_F(UiControls, ADropdownOpensItsListAndAnItemChoosesTheValue) {
    Dropdown* dd = at<Dropdown>("/Canvas/Choice");
    // A frame runs first, so the caption has been filled from the chosen option before it is read.
    d().step();
    EXPECT_EQ(at<Text>("/Canvas/Choice/Caption")->text, "Small");
    EXPECT_FALSE(d().active("/Canvas/Choice/List"));

    d().tap("/Canvas/Choice");
    ASSERT_TRUE(dd->isOpen());
    ASSERT_EQ(dd->items().size(), 3u);
    EXPECT_EQ(dd->items()[2]->getInChildren<Text>()->text, "Large");
    d().step();
    // The list opens below the caption box (y 500..560 on screen), one 60-pixel row per option.
    Rect row2 = dd->items()[2]->get<RectTransform>()->canvasRect();
    // Row 2 covers 560 + 2 * 60 = 680 to 740 on screen. Canvas rectangles measure y up from the
    // bottom, so its lower edge is 1080 - 740 = 340.
    EXPECT_TRUE(near(row2, {1300, 1080 - 740, 300, 60}));

    // y 710 is the middle of row 2, whose index becomes both the new value and the listener's
    // argument.
    d().tapScreen({1450, 710});
    EXPECT_EQ(dd->value, 2);
    EXPECT_FALSE(dd->isOpen());
    EXPECT_EQ(log(), (Lines{"Clicked 2 from /Canvas/Choice #6"}));
    d().step();
    EXPECT_EQ(at<Text>("/Canvas/Choice/Caption")->text, "Large");
    EXPECT_EQ(find("/Canvas/Choice/List")->childCount(), 1u) << "the copies are gone";

    // A tap outside closes the list and reaches nothing else.
    log().clear();
    d().tap("/Canvas/Choice");
    ASSERT_TRUE(dd->isOpen());
    // B0 would log two lines if the tap reached it, so the empty log shows that the closing tap is
    // used up by the list.
    d().tap("/Canvas/Row/B0");
    EXPECT_FALSE(dd->isOpen());
    EXPECT_EQ(dd->value, 2);
    EXPECT_TRUE(log().empty());
}

TEST_F(UiControls, TheOpenListIsDrawnAboveLaterSiblings) {
    // A panel after the drop-down covers where its list opens.
    Object* late = createObject("Late", find("/Canvas"));
    box(late, "Panel", {1300, 560}, {300, 200})->object().add<Image>();
    d().tap("/Canvas/Choice");
    // The list opened by the tap needs a frame to appear among the drawn batches.
    d().step();
    const auto& batches = frame().batches();
    int panel = -1, item = -1;
    for (size_t i = 0; i < batches.size(); ++i) {
        if (batches[i].source() == "/Canvas/Late/Panel") panel = static_cast<int>(i);
        if (batches[i].source() == "/Canvas/Choice/List/Item 1") item = static_cast<int>(i);
    }
    ASSERT_GE(item, 0);
    EXPECT_LT(panel, item);
    // y 650 is the middle of row 1 (620 to 680) and also lies on the late panel, so the hit order
    // must match the draw order for the item to be chosen.
    d().tapScreen({1450, 650});
    EXPECT_EQ(at<Dropdown>("/Canvas/Choice")->value, 1);
}

}  // namespace
