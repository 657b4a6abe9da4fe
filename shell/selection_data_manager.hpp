// The world card of the globe, as far as entering a world needs it: a tap on
// a world slot opens the card of an owned world (with its play button), the
// locked card of any other world, or the coming-soon card of a slot without a
// world; the world buttons set the world identifier and the card's title.
#pragma once

#include <string>

#include "platform/core/types.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class SelectionDataManager : public eng::Behaviour {
public:
    eng::Ref<eng::Object> Popup;      // the card of an owned world
    eng::Ref<eng::Object> lockPopup;  // the card of a world not owned
    eng::Ref<eng::Object> CommingSoonPopup;
    eng::Ref<eng::Text> headerText;
    eng::Ref<eng::Object> tutorial;  // the globe's first-run tutorial
    int currentId = 0;
    int siblingIndex = 0;

    void SetWorld(const std::string& name);
    void SetHeader(const std::string& name);
    // Opens the card of world slot id.
    void OnClick(int id);
    void OnClickCross();  // closes the locked card
    void OnclickCross();  // closes the owned card

    static void describe(eng::TypeBuilder<SelectionDataManager>& t);
};

}  // namespace fk
