/*
 * Turns pointer events, typed text and direct calls into control state, and shows that state
 * through graphics, anchors and labels. The value setters share one order: return if nothing
 * changes, store the new value, update what is shown, then call the bound methods, so a handler
 * already reads the new state. Each control's lateUpdate shows the state again from the public
 * fields, so a field written directly still appears on screen, but without a callback.
 */
#include "platform/ui/controls.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/ui/canvas.hpp"

namespace eng {

// ---- selectable ----

void Selectable::awake() {
    // A graphic that is already assigned is kept; the lookup on the same object only fills an
    // empty reference.
    if (!targetGraphic) targetGraphic.reset(get<Graphic>());
    applyTint();
}

void Selectable::setPressed(bool p) {
    pressed_ = p;
    applyTint();
}

void Selectable::onDisable() {
    // A press does not survive disabling: the flag is dropped here and the tint follows at the
    // next applyTint.
    pressed_ = false;
    if (isSelected()) eventSystem().setSelected(nullptr);
}

void Selectable::applyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    // Disabled wins over pressed. Only the interactable flag counts here, not whether the
    // behaviour is enabled.
    if (!interactable) g->setStateTint(disabledColor);
    else if (pressed_) g->setStateTint(pressedColor);
    else g->setStateTint(normalColor);
}

void Selectable::describe(TypeBuilder<Selectable>& t) {
    t.field("interactable", &Selectable::interactable);
    t.field("targetGraphic", &Selectable::targetGraphic);
    t.field("normalColor", &Selectable::normalColor);
    t.field("pressedColor", &Selectable::pressedColor);
    t.field("disabledColor", &Selectable::disabledColor);
}

// ---- button ----

void Button::click() {
    if (!isInteractable()) return;
    ui::invokeAll(onClick, &object());
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("onClick", &Button::onClick);
}

// ---- toggle ----

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    // Membership lives in each toggle's group reference, so the group keeps no list of its own and
    // searches on each call.
    for (Toggle* t : findAll<Toggle>(true))
        if (t->group.get() == this) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::activeToggle() const {
    for (Toggle* t : toggles())
        if (t->isOn && t->isActiveAndEnabled()) return t;
    return nullptr;
}

// The toggles that lose go through setIsOn(false), which never calls back into notifyOn, so this
// cannot recurse. If A is on and B is switched on, A's handlers get false before B's get true.
void ToggleGroup::notifyOn(Toggle* on) {
    for (Toggle* t : toggles())
        if (t != on && t->isOn) t->setIsOn(false);
}

void ToggleGroup::describe(TypeBuilder<ToggleGroup>& t) { t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void Toggle::setIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    showGraphic();
    if (on && group) group->notifyOn(this);
    ui::invokeAll(onValueChanged, &object(), Arg(on));
}

void Toggle::onUiClick(const UiPointer&) {
    if (!isInteractable()) return;
    // The rule sits on the click path because notifyOn needs setIsOn(false) to go through for the
    // other toggles.
    if (isOn && group && !group->allowSwitchOff) return;  // a group keeps one on
    setIsOn(!isOn);
}

void Toggle::awake() {
    Selectable::awake();
    showGraphic();
}

void Toggle::lateUpdate() {
    Selectable::lateUpdate();
    showGraphic();
}

void Toggle::showGraphic() {
    if (Graphic* g = graphic.get(); g && g->enabled() != isOn) g->setEnabled(isOn);
}

void Toggle::describe(TypeBuilder<Toggle>& t) {
    t.field("isOn", &Toggle::isOn);
    t.field("graphic", &Toggle::graphic);
    t.field("group", &Toggle::group);
    t.field("onValueChanged", &Toggle::onValueChanged);
}

// ---- slider ----

float Slider::clampValue(float v) const {
    // The bounds are sorted because std::clamp needs low <= high, so minValue may be the larger
    // one: with minValue 10 and maxValue 0, an input of 12 becomes 10.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) {
    v = clampValue(v);
    // Compared after clamping, so dragging on past the end of the track calls no handlers.
    if (v == value) return;
    value = v;
    updateVisuals();
    ui::invokeAll(onValueChanged, &object(), Arg(value));
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 to 0, the value 2.5 gives
    // (2.5 - 10) / (0 - 10) = 0.75.
    if (maxValue == minValue) return 0;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::setNormalizedValue(float t) { setValue(lerp(minValue, maxValue, std::clamp(t, 0.f, 1.f))); }

Rect Slider::trackRect() const {
    // The parent of the handle, or of the fill when there is no handle, is the track, since their
    // anchors are fractions of that parent. With neither, the slider's own rectangle serves.
    const RectTransform* along = handleRect ? handleRect.get() : fillRect.get();
    const Object* o = along && along->object().parent() ? along->object().parent() : &object();
    Rect r;
    UiXform x;
    if (!uiFrame(*o, r, x)) return {};
    return x.apply(r);
}

void Slider::setFromPointer(const UiPointer& p) {
    Rect r = trackRect();
    float t = 0;
    // A track without extent gives 0 instead of a division by zero. Right to left, with the track
    // at x 100 and 200 wide, a pointer at 150 gives 1 - 50 / 200 = 0.75.
    switch (direction) {
        case SliderDirection::LeftToRight: t = r.w > 0 ? (p.position.x - r.x) / r.w : 0; break;
        case SliderDirection::RightToLeft: t = r.w > 0 ? 1 - (p.position.x - r.x) / r.w : 0; break;
        case SliderDirection::BottomToTop: t = r.h > 0 ? (p.position.y - r.y) / r.h : 0; break;
        case SliderDirection::TopToBottom: t = r.h > 0 ? 1 - (p.position.y - r.y) / r.h : 0; break;
    }
    setNormalizedValue(t);
}

void Slider::onUiPress(const UiPointer& p) { setFromPointer(p); }

void Slider::onUiDrag(const UiPointer& p) {
    if (isInteractable()) setFromPointer(p);
}

void Slider::updateVisuals() {
    float t = normalizedValue();
    bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    // Only the anchors on the sliding axis are written. At t = 0.25 a reversed fill spans 0.75 to
    // 1 and the handle sits at 0.75.
    if (RectTransform* f = fillRect.get()) {
        float lo = reversed ? 1 - t : 0, hi = reversed ? 1 : t;
        if (horizontal) { f->anchorMin.x = lo; f->anchorMax.x = hi; }
        else { f->anchorMin.y = lo; f->anchorMax.y = hi; }
    }
    if (RectTransform* h = handleRect.get()) {
        float at = reversed ? 1 - t : t;
        if (horizontal) h->anchorMin.x = h->anchorMax.x = at;
        else h->anchorMin.y = h->anchorMax.y = at;
    }
}

void Slider::awake() {
    Selectable::awake();
    // Assigned directly rather than through setValue, so bringing the starting value into range
    // calls no handlers.
    value = clampValue(value);
    updateVisuals();
}

void Slider::lateUpdate() {
    Selectable::lateUpdate();
    updateVisuals();
}

void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("value", &Slider::value);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("direction", &Slider::direction);
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("onValueChanged", &Slider::onValueChanged);
}

// ---- input field ----

size_t utf8Length(const std::string& s) {
    size_t n = 0;
    // Counts every byte except continuation bytes (10xxxxxx): "é" is C3 A9 and counts once.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void InputField::type(const std::string& utf8) {
    if (!focused_ || !isInteractable() || utf8.empty()) return;
    std::string next = text;
    // Whole code points only, up to the limit.
    size_t i = 0;
    while (i < utf8.size()) {
        // The limit counts code points of the whole text, not bytes. With limit 5 and "abcd"
        // present, typing "éf" adds the two-byte "é" and drops "f".
        if (characterLimit > 0 && utf8Length(next) >= static_cast<size_t>(characterLimit)) break;
        size_t len = 1;
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many bytes the code point takes.
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        if (c >= 0x20 && c != 0x7F) next.append(utf8, i, len);  // control characters are not text
        i += len;
    }
    setText(next);
}

void InputField::backspace() {
    if (!focused_ || text.empty()) return;
    std::string next = text;
    // Steps back over continuation bytes to the lead byte, so a whole code point goes: in 61 C3 A9
    // the index moves from 2 to 1 and "a" remains.
    size_t i = next.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(next[i]) & 0xC0) == 0x80) --i;
    next.erase(i);
    setText(next);
}

void InputField::submit() {
    if (!focused_) return;
    // Cleared before the handlers run, so a handler that deselects the field comes back into
    // submit() and returns at once.
    focused_ = false;
    ui::invokeAll(onEndEdit, &object(), Arg(text));
}

void InputField::setText(const std::string& s) {
    if (s == text) return;
    text = s;
    if (textComponent) textComponent->text = text;
    ui::invokeAll(onValueChanged, &object(), Arg(text));
}

void InputField::update() {
    if (!focused_ || !hasEngine()) return;
    const std::string& typed = engine().typedText();
    size_t start = 0;
    // Runs of plain text go to type() between control characters, in typed order; the extra pass
    // at i == size flushes the last run. From empty text, "ab\bc\n" gives "ab", "a", "ac", then
    // submits. Submitting clears focused_, which ends the loop and drops the rest.
    for (size_t i = 0; i <= typed.size() && focused_; ++i) {
        if (i < typed.size() && typed[i] != '\b' && typed[i] != '\n' && typed[i] != '\r') continue;
        if (i > start) type(typed.substr(start, i - start));
        if (i < typed.size()) {
            if (typed[i] == '\b') backspace();
            else submit();
        }
        start = i + 1;
    }
}

void InputField::lateUpdate() {
    Selectable::lateUpdate();
    if (Text* t = textComponent.get()) t->text = text;
    if (Graphic* p = placeholder.get(); p && p->enabled() != text.empty()) p->setEnabled(text.empty());
}

void InputField::describe(TypeBuilder<InputField>& t) {
    t.field("text", &InputField::text);
    t.field("characterLimit", &InputField::characterLimit);
    t.field("textComponent", &InputField::textComponent);
    t.field("placeholder", &InputField::placeholder);
    t.field("onValueChanged", &InputField::onValueChanged);
    t.field("onEndEdit", &InputField::onEndEdit);
}

}  // namespace eng
