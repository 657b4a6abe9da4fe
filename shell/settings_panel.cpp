/*
 * Keeps the volume sliders in step with the stored volumes and builds the support mail. A drag or
 * a button press moves the knob and the bar and ends in applyVolume(), which hands a volume from 0
 * to 1 to the sound service or, without one, to the prefs; showStored() goes the other way.
 * SendEmail() gathers the topic, the message and the device report, escapes them and opens a mail
 * link.
 */
#include "shell/settings_panel.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/net/device_report.hpp"
#include "platform/net/url_opener.hpp"
#include "platform/storage/prefs.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "shell/link_settings.hpp"
#include "state/sound_controller.hpp"

namespace fk {

// ---- volume slider ----

float setting::knobX() const {
    const eng::Object* knob = button.get();
    return knob ? knob->localPosition().x : 0.f;
}

void setting::placeKnob(float x) {
    eng::Object* knob = button.get();
    if (!knob) return;
    knob->setLocalPosition({x, knob->localPosition().y, 0});
}

void setting::setFill(float fill) {
    // Callers may pass a value beyond either end. They read fillAmount back afterwards, so this
    // clamp also limits the knob in showStored() and the volume in the button handlers.
    if (eng::Image* b = bar.get()) b->fillAmount = std::clamp(fill, 0.f, 1.f);
}

void setting::applyVolume(float volume) const {
    SoundController* sound = SoundController::_SoundController.get();
    const bool effects = Type == "Sound";
    if (sound) {
        if (effects) sound->setSoundsVolume(volume);
        else sound->setMusicvolume(volume);
        return;
    }
    // Nothing plays without the sound service; the choice is kept all the same.
    eng::engine().prefs().setFloat(effects ? "Sound" : "Music", volume);
}

void setting::showStored() {
    const SoundController* sound = SoundController::_SoundController.get();
    const eng::Prefs& prefs = eng::engine().prefs();
    float volume = 0;
    if (Type == "Sound") volume = sound ? sound->GetVolume() : prefs.getFloat("Sound");
    else if (Type == "Music") volume = sound ? sound->GetMusicVolume() : prefs.getFloat("Music");
    else return;
    setFill(volume);
    const eng::Image* b = bar.get();
    // The knob is placed from the clamped fill and not from the raw volume, so the two agree: a
    // volume of 0.5 puts it at 358, and 1.2 at 716.
    placeKnob((b ? b->fillAmount : std::clamp(volume, 0.f, 1.f)) * Track);
}

void setting::onUiDrag(const eng::UiPointer& p) {
    eng::Object* knob = button.get();
    auto* rect = knob ? knob->get<eng::RectTransform>() : nullptr;
    if (!rect) return;
    eng::Rect parentRect;
    eng::UiXform parentToCanvas;
    rect->parentFrame(parentRect, parentToCanvas);
    // The scale is the divisor below, so a parent scaled to nothing ends the drag here.
    if (parentToCanvas.scale.x == 0) return;
    // The knob follows the pointer along the track; its height stays.
    const eng::Rect onCanvas = rect->canvasRect();
    const float centre = onCanvas.x + onCanvas.w / 2;
    // The pointer's distance from the knob's centre is in canvas units, and dividing by the
    // parent's scale turns it into track units. With the knob at 100, a scale of 0.5 and the
    // pointer 20 to the right, the knob goes to 140.
    const float x = std::clamp(knobX() + (p.position.x - centre) / parentToCanvas.scale.x, 0.f, Track);
    placeKnob(x);
    setFill(x / Track);
    applyVolume(x / Track);
}

void setting::OnClickPlus() {
    const float x = knobX();
    // The strict test keeps the step inside the track: 705 moves to 715, while 706 stays where it
    // is.
    if (x < Track - Step) {
        placeKnob(x + Step);
        setFill((x + Step) / Track);
    }
    const eng::Image* b = bar.get();
    applyVolume(b ? b->fillAmount : std::clamp(knobX() / Track, 0.f, 1.f));
}

void setting::OnClickMinus() {
    const float x = knobX();
    if (x > MinusFrom) {  // from 7 units down the step ends below 0 and the fill stops at 0
        placeKnob(x - Step);
        setFill((x - Step) / Track);
    }
    // The volume is read after the step. A knob at 7 lands on -3, and both the bar's clamped fill
    // and the clamp used without a bar turn that into 0.
    const eng::Image* b = bar.get();
    applyVolume(b ? b->fillAmount : std::clamp(knobX() / Track, 0.f, 1.f));
}

void setting::describe(eng::TypeBuilder<setting>& t) {
    t.field("button", &setting::button);
    t.field("bar", &setting::bar);
    t.field("Type", &setting::Type);
    t.method("OnClickPlus", &setting::OnClickPlus);
    t.method("OnClickMinus", &setting::OnClickMinus);
}

// ---- support mail ----

std::string EmailUs::MyEscapeURL(const std::string& url) {
    std::string out;
    // Bytes are taken as unsigned because std::isalnum is undefined for negative values, which
    // bytes above 127 can be as plain char. A multi-byte letter is escaped byte by byte.
    for (unsigned char c : url) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '!' || c == '*' || c == '(' || c == ')') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            // Room for the percent sign, two hex digits and the closing zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    // Mail apps read "+" literally; a space must reach them as "%20".
    std::string spaced;
    // A plus typed by the player is already "%2B" by now, so each "+" left stands for a space:
    // "a+b c" becomes "a%2Bb+c" and then "a%2Bb%20c".
    for (char c : out) spaced += c == '+' ? std::string("%20") : std::string(1, c);
    return spaced;
}

std::string EmailUs::chosenTopic() const {
    const eng::Dropdown* d = dropdown.get();
    if (!d || d->value < 0 || d->value >= static_cast<int>(d->options.size())) return {};
    return d->options[static_cast<size_t>(d->value)];
}

void EmailUs::DropDownValueChanged() { subject = chosenTopic(); }

void EmailUs::SendEmail() {
    email = LinkSettings::load().SupportMail;
    // Built afresh from the drop-down at each sending, so the mail does not depend on
    // DropDownValueChanged() having run.
    subject = std::string(ProductName) + "-" + chosenTopic();
    const eng::DeviceReport device = eng::deviceReport();
    const std::string message = inputF ? inputF->text : std::string();
    const std::string two = "\n\n";
    body = message + "\n\n\n\n" + "________" + two + "Please Do Not Modify This" + two + "Version: " +
           ProductVersion() + two + "Device Name: " + device.deviceName + two + "Model: " + device.deviceModel +
           two + "OS: " + device.operatingSystem + two + "Resolution: " + device.resolution + two +
           "RAM: " + std::to_string(device.systemMemoryMB) + two + "________";
    if (email.empty()) {
        eng::logWarning("no support address set (SupportMail in ", LinkSettings::FileName,
                        " in the save folder); the mail is not opened");
        return;
    }
    // The subject carries the player's topic as the body carries the message:
    // both are escaped, or a "&" or "?" in either would cut the link short.
    eng::openUrl("mailto:" + email + "?subject=" + MyEscapeURL(subject) + "&body=" + MyEscapeURL(body));
}

void EmailUs::describe(eng::TypeBuilder<EmailUs>& t) {
    t.field("dropdown", &EmailUs::dropdown);
    t.field("inputF", &EmailUs::inputF);
    t.method("SendEmail", &EmailUs::SendEmail);
    t.method("DropDownValueChanged", &EmailUs::DropDownValueChanged);
}

void DropDownWorkAround::awake() {
    if (auto* canvas = object().get<eng::Canvas>()) canvas->sortingLayer = _SortingLayerName;
}

void DropDownWorkAround::describe(eng::TypeBuilder<DropDownWorkAround>& t) {
    t.field("_SortingLayerName", &DropDownWorkAround::_SortingLayerName);
}

}  // namespace fk
