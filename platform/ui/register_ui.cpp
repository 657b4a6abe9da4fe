// Registers the ui module's component types.
#include "platform/headless/test_driver.hpp"
#include "platform/register_platform.hpp"
#include "platform/ui/ui.hpp"

namespace eng {

void registerUiTypes() {
    Registry& r = registry();
    r.add<RectTransform>("RectTransform");
    r.add<Canvas>("Canvas");
    r.add<Graphic>("Graphic");
    // The second type argument names the base, which an earlier line has already added; keep that
    // order when inserting a derived type.
    r.add<Image, Graphic>("Image");
    r.add<Text, Graphic>("Text");
    r.add<MeshModifier>("MeshModifier");
    r.add<Selectable>("Selectable");
    r.add<Button, Selectable>("Button");
    r.add<ToggleGroup>("ToggleGroup");
    r.add<Toggle, Selectable>("Toggle");
    r.add<Slider, Selectable>("Slider");
    r.add<InputField, Selectable>("InputField");
    r.add<Dropdown, Selectable>("Dropdown");
    r.add<DropdownItem, Selectable>("DropdownItem");
    r.add<ScrollRect>("ScrollRect");
    r.add<RectMask2D>("RectMask2D");
    r.add<LayoutGroup>("LayoutGroup");
    r.add<HorizontalOrVerticalLayoutGroup, LayoutGroup>("HorizontalOrVerticalLayoutGroup");
    r.add<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup>("HorizontalLayoutGroup");
    r.add<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup>("VerticalLayoutGroup");
    r.add<GridLayoutGroup, LayoutGroup>("GridLayoutGroup");
    r.add<ContentSizeFitter>("ContentSizeFitter");
    r.add<FollowWorldPoint>("FollowWorldPoint");

    // TestDriver::tap on a UI object presses the centre of its rectangle.
    TestDriver::setScreenPointProvider([](Object& o) -> std::optional<Vec2> {
        Canvas* canvas = o.getInParent<Canvas>();
        // An object under no canvas has no UI rectangle to press, so the provider answers with no
        // point.
        if (!canvas) return std::nullopt;
        // Layout runs before the rectangle is read, since layout groups and fitters change the
        // fields that uiFrame works from.
        canvas->layout();
        Rect r;
        UiXform x;
        if (!uiFrame(o, r, x)) return std::nullopt;
        // The centre is taken after the transform to canvas units, so the scales of the object and
        // its ancestors count, and only then converted to the screen.
        return canvas->canvasToScreen(x.apply(r).center());
    });
}

}  // namespace eng
