// Controls: buttons, toggles, sliders and input fields. Every control tints its
// target graphic by state (normal, pressed, disabled) and calls its bound
// methods with the control's object as the sender (ui::currentSender()).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/event_system.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"

namespace eng {

class Selectable : public Behaviour {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;  // defaults to the graphic on the same object
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool isInteractable() const { return interactable && isActiveAndEnabled(); }
    bool pressed() const { return pressed_; }
    void setPressed(bool p);
    bool isSelected() const { return ui::selected() == this; }

    // From the event system.
    virtual void onUiPress(const UiPointer&) {}
    virtual void onUiClick(const UiPointer&) {}
    virtual void onUiSelect() {}
    virtual void onUiDeselect() {}
    virtual void onPopupDismissed() {}

    void awake() override;
    void lateUpdate() override { applyTint(); }
    void onDisable() override;
    static void describe(TypeBuilder<Selectable>& t);

protected:
    void applyTint();

private:
    bool pressed_ = false;
};

class Button : public Selectable {
public:
    std::vector<MethodCall> onClick;  // each called with its own argument

    // Clicks as a tap would (nothing when not interactable).
    void click();
    void onUiClick(const UiPointer&) override { click(); }
    static void describe(TypeBuilder<Button>& t);
};

class Toggle;

// At most one toggle of a group is on (exactly one unless allowSwitchOff).
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;
    std::vector<Toggle*> toggles() const;
    Toggle* activeToggle() const;
    void notifyOn(Toggle* on);
    static void describe(TypeBuilder<ToggleGroup>& t);
};

class Toggle : public Selectable {
public:
    bool isOn = true;
    Ref<Graphic> graphic;  // shown while on (a check mark)
    Ref<ToggleGroup> group;
    std::vector<MethodCall> onValueChanged;  // called with the new bool

    void setIsOn(bool on);
    void onUiClick(const UiPointer&) override;
    void awake() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<Toggle>& t);

private:
    void showGraphic();
};

class Slider : public Selectable, public UiDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value
    std::vector<MethodCall> onValueChanged;  // called with the new value (a float)

    // Clamps (and rounds for whole numbers); calls onValueChanged when the value changes.
    void setValue(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t);
    // The rectangle the value runs along, on the canvas.
    Rect trackRect() const;

    void onUiPress(const UiPointer& p) override;
    void onUiDrag(const UiPointer& p) override;
    void awake() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<Slider>& t);

private:
    float clampValue(float v) const;
    void setFromPointer(const UiPointer& p);
    void updateVisuals();
};

// A one-line text entry. Selecting it (a tap) starts editing; typed text (the
// engine's typed text of each frame, or type()) goes in up to characterLimit
// characters (0: no limit); backspace erases one character; enter, submit() or
// deselecting it (a tap elsewhere) ends editing and calls onEndEdit with the text.
class InputField : public Selectable {
public:
    std::string text;
    int characterLimit = 0;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;                // shown while the text is empty
    std::vector<MethodCall> onValueChanged;  // called with the text
    std::vector<MethodCall> onEndEdit;       // called with the text

    bool isFocused() const { return focused_; }
    // Typed UTF-8 text; only while focused.
    void type(const std::string& utf8);
    void backspace();
    void submit();
    void setText(const std::string& s);

    void onUiSelect() override { focused_ = true; }
    void onUiDeselect() override { submit(); }
    void update() override;
    void lateUpdate() override;
    static void describe(TypeBuilder<InputField>& t);

private:
    bool focused_ = false;
};

// Number of code points in UTF-8 text.
size_t utf8Length(const std::string& s);

}  // namespace eng
