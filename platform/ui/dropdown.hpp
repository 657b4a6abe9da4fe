// A drop-down: a caption showing the chosen option and a list that opens on a
// tap. The list is an inactive object (usually a child of the drop-down) holding
// one item row, also inactive, that serves as the template: opening copies it
// once per option, stacked downwards (or placed by a layout group on its parent),
// and writes the option into the copy's first Text. The open list draws above
// everything on its canvas; a tap on an item chooses it, a tap anywhere else
// closes the list.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/controls.hpp"

namespace eng {

class Dropdown : public Selectable {
public:
    std::vector<std::string> options;
    int value = 0;
    Ref<Text> captionText;
    Ref<RectTransform> list;
    Ref<RectTransform> item;
    std::vector<MethodCall> onValueChanged;  // called with the chosen index

    bool isOpen() const { return open_; }
    void show();
    void hide();
    // Chooses an option; calls onValueChanged when the index changes.
    void setValue(int index);
    // The item copies of the open list, in option order.
    const std::vector<Ref<Object>>& items() const { return items_; }

    void onUiClick(const UiPointer&) override;
    void onPopupDismissed() override { hide(); }
    void awake() override;
    void lateUpdate() override;
    void onDisable() override;
    static void describe(TypeBuilder<Dropdown>& t);

private:
    void showCaption();
    bool open_ = false;
    std::vector<Ref<Object>> items_;
};

// One row of an open drop-down list (added to each copy of the item).
class DropdownItem : public Selectable {
public:
    Ref<Dropdown> owner;
    int index = 0;
    void onUiClick(const UiPointer&) override;
    static void describe(TypeBuilder<DropdownItem>& t);
};

}  // namespace eng
