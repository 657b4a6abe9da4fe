// The parts of the settings pop-ups: `setting`, a horizontal volume slider for
// the sound effects or the music (drag its knob, or step it with plus and
// minus), and `EmailUs`, the support form that opens the mail app with the
// chosen topic, the player's message and a report of the device.
#pragma once

#include <string>

#include "platform/core/types.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/dropdown.hpp"
#include "platform/ui/event_system.hpp"
#include "platform/ui/graphic.hpp"

namespace fk {

class setting : public eng::Behaviour, public eng::UiDragHandler {
public:
    // The knob's local x runs over this many units; fill and volume are x / Track.
    static constexpr float Track = 716;
    static constexpr float Step = 10;
    static constexpr float MinusFrom = 6;  // minus steps only while the knob is beyond this

    eng::Ref<eng::Object> button;  // the knob
    eng::Ref<eng::Image> bar;      // the filled bar
    std::string Type;              // "Sound" (effects) or "Music"

    // Shows the stored volume on the bar and the knob.
    void showStored();
    void OnClickPlus();
    void OnClickMinus();

    void start() override { showStored(); }
    void onUiDrag(const eng::UiPointer& p) override;

    static void describe(eng::TypeBuilder<setting>& t);

private:
    float knobX() const;
    void placeKnob(float x);
    void setFill(float fill);
    void applyVolume(float volume) const;
};

class EmailUs : public eng::Behaviour {
public:
    eng::Ref<eng::Dropdown> dropdown;
    eng::Ref<eng::InputField> inputF;
    std::string email;
    std::string subject;
    std::string body;

    void SendEmail();
    void DropDownValueChanged();
    // Form-encodes a text for a mail link, with every space as "%20".
    static std::string MyEscapeURL(const std::string& url);

    static void describe(eng::TypeBuilder<EmailUs>& t);

private:
    std::string chosenTopic() const;
};

// Puts the canvas of its object (the support form's, which holds the topic
// drop-down and its open list) on a sorting layer when it wakes.
class DropDownWorkAround : public eng::Behaviour {
public:
    std::string _SortingLayerName = "Default";

    void awake() override;
    static void describe(eng::TypeBuilder<DropDownWorkAround>& t);
};

}  // namespace fk
