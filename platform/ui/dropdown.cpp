/*
 * Opens a list by copying a template row once per option, and takes the copies down again on
 * closing. While open, the list is the canvas's pop-up and this control is the event system's
 * pop-up owner; hide() undoes both. A click on a row passes its index to setValue() and then
 * closes the list.
 */
#include "platform/ui/dropdown.hpp"

#include <algorithm>

#include "platform/ui/canvas.hpp"
#include "platform/ui/layout.hpp"

namespace eng {

void Dropdown::awake() {
    Selectable::awake();
    // The template stays inactive for good; show() activates only its copies.
    if (list) list->object().setActive(false);
    if (item) item->object().setActive(false);
    showCaption();
}

void Dropdown::showCaption() {
    // A value outside the options shows an empty caption.
    if (Text* t = captionText.get())
        t->text = value >= 0 && value < static_cast<int>(options.size()) ? options[static_cast<size_t>(value)] : std::string();
}

void Dropdown::lateUpdate() {
    Selectable::lateUpdate();
    showCaption();
}

void Dropdown::onDisable() {
    Selectable::onDisable();
    hide();
}

void Dropdown::show() {
    if (open_ || !isInteractable() || !list || !item) return;
    open_ = true;
    Object& listObject = list->object();
    listObject.setActive(true);
    Object& templ = item->object();
    Object* holder = templ.parent();
    // A layout group on the parent positions the rows itself. Otherwise each row goes one template
    // height lower: from y -10 with height 30, the rows sit at -10, -40 and -70.
    bool placedByGroup = holder && holder->get<LayoutGroup>();
    float step = item->rect().h;
    for (size_t i = 0; i < options.size(); ++i) {
        Object* copy = instantiate(templ, holder);
        copy->setName(templ.name() + " " + std::to_string(i));
        auto* row = copy->get<DropdownItem>();
        // The template need not carry a DropdownItem; a copy without one gets it here.
        if (!row) row = copy->add<DropdownItem>();
        row->owner.reset(this);
        row->index = static_cast<int>(i);
        if (auto* label = copy->getInChildren<Text>(true)) label->text = options[i];
        if (auto* rt = copy->get<RectTransform>(); rt && !placedByGroup)
            rt->anchoredPosition.y = item->anchoredPosition.y - step * static_cast<float>(i);
        copy->setActive(true);
        items_.emplace_back(copy);
    }
    if (Canvas* c = object().getInParent<Canvas>()) c->setPopup(&listObject);
    eventSystem().setPopupOwner(this);
}

void Dropdown::hide() {
    if (!open_) return;
    open_ = false;
    for (auto& r : items_)
        if (Object* o = r.get()) {
            // Deactivated first, so the row leaves the canvas walk whenever destroy takes effect.
            o->setActive(false);
            destroy(o);
        }
    items_.clear();
    if (list) {
        list->object().setActive(false);
        // Cleared only if it is still this list, so another control's pop-up stays.
        if (Canvas* c = object().getInParent<Canvas>(); c && c->popup() == &list->object()) c->setPopup(nullptr);
    }
    eventSystem().setPopupOwner(nullptr, this);
}

void Dropdown::setValue(int index) {
    // With three options, 7 becomes 2; with none, the upper bound is held at 0, so the index is 0.
    index = std::clamp(index, 0, std::max(0, static_cast<int>(options.size()) - 1));
    if (index == value) return;
    value = index;
    showCaption();
    ui::invokeAll(onValueChanged, &object(), Arg(value));
}

void Dropdown::onUiClick(const UiPointer&) {
    if (open_) hide();
    else show();
}

void Dropdown::describe(TypeBuilder<Dropdown>& t) {
    t.field("options", &Dropdown::options);
    t.field("value", &Dropdown::value);
    t.field("captionText", &Dropdown::captionText);
    t.field("list", &Dropdown::list);
    t.field("item", &Dropdown::item);
    t.field("onValueChanged", &Dropdown::onValueChanged);
}

void DropdownItem::onUiClick(const UiPointer&) {
    Dropdown* d = owner.get();
    if (!d || !isInteractable()) return;
    // hide() destroys this row, so it comes last. Picking the current value just closes the list,
    // as setValue returns early.
    d->setValue(index);
    d->hide();
}

void DropdownItem::describe(TypeBuilder<DropdownItem>& t) {
    t.field("owner", &DropdownItem::owner);
    t.field("index", &DropdownItem::index);
}

}  // namespace eng
