// The settings pop-ups' volume sliders (placed from the stored volume, dragged,
// stepped by plus and minus) and the support form's mail link, on the main
// menu and the globe reached through the splash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "shell/link_settings.hpp"
#include "shell/settings_panel.hpp"
#include "shell_fixture.hpp"
#include "state/sound_controller.hpp"

using namespace shell_tests;

namespace {

// Works the volume sliders and the support form by taps and drags, and compares the knob, the bar,
// the SoundController, the stored preferences and the opened mail link. A slider's track is 716
// units long and the knob's x divided by 716 is the volume, so the tests move between pixels,
// units and shares of 1. The form puts the chosen topic and the typed text into an escaped mailto
// link. Both pop-ups have to be opened from the main menu before their controls are tapped.
constexpr const char* Sliders = "/Canvas/SettingsPopup/Panel/";
constexpr const char* Form = "/Canvas/SupportPopup/Panel";

class SettingsPanel : public ShellFixture {
protected:
    // FirstTimeGameStart keeps the menu from writing its first-run volumes of 1.0 over these. The
    // two values differ, so a slider that read the other one's volume would fail.
    static void laterRun(eng::Prefs& p) {
        answered(p);
        p.setInt("FirstTimeGameStart", 1);
        p.setFloat("Sound", 0.25f);
        p.setFloat("Music", 0.5f);
    }
    fk::setting& slider(const std::string& name) { return *driver().find(Sliders + name)->get<fk::setting>(); }
    float knob(const std::string& name) { return slider(name).button->localPosition().x; }
    // Moves the knob without going through the slider, so the volume does not follow until a
    // button is pressed.
    void placeKnob(const std::string& name, float x) {
        eng::Object* k = slider(name).button.get();
        k->setLocalPosition({x, k->localPosition().y, 0});
    }
    float fill(const std::string& name) { return slider(name).bar->fillAmount; }
    fk::SoundController& sound() { return *fk::SoundController::_SoundController; }
    // The screen point of a UI object's rectangle at a share of its width.
    eng::Vec2 pointOn(const std::string& path, float share) {
        // The driver's pointer works in screen points, hence the conversion from the canvas
        // rectangle. A share below 0 or above 1 is allowed and gives a point beside the track,
        // which the drag test uses.
        auto* rect = driver().find(path)->get<eng::RectTransform>();
        eng::Rect r = rect->canvasRect();
        return rect->canvas()->canvasToScreen(eng::Vec2{r.x + r.w * share, r.y + r.h / 2});
    }
};

TEST_F(SettingsPanel, TheSlidersShowTheStoredVolumes) {
    toMenu(laterRun);
    ASSERT_TRUE(driver().tap("/Canvas/SettingsButton"));
    driver().step();
    // 0.5 of 716 units is 358, and for the effects 0.25 of 716 is 179.
    EXPECT_FLOAT_EQ(knob("MusicSlider"), 358);
    EXPECT_FLOAT_EQ(fill("MusicSlider"), 0.5f);
    EXPECT_FLOAT_EQ(knob("SoundSlider"), 179);

    ASSERT_TRUE(load("Selection"));
    driver().step();
    // The globe's pop-up has another name and path than the menu's, so the helpers built on the
    // menu's path cannot be used here.
    EXPECT_FLOAT_EQ(driver().find("/Canvas/SettingPopup/Panel/MusicSlider/Knob")->localPosition().x, 358)
        << "the globe places its knobs too, with the pop-up still closed";
}

TEST_F(SettingsPanel, PlusAndMinusStepTenUnitsWithinTheTrack) {
    toMenu(laterRun);
    ASSERT_TRUE(driver().tap("/Canvas/SettingsButton"));
    driver().step();
    struct Case {
        const char* button;
        float from, to, volume;
    };
    // Each pair sits on either side of a limit. Plus goes from 705 to 715 but stays at 706, where
    // a step would reach 716; Minus goes from 7 to -3 but stays at 6. At -3 the volume is held at
    // 0 and does not turn negative.
    const Case cases[] = {
        {"Plus", 705, 715, 715.f / 716}, {"Plus", 706, 706, 706.f / 716},  // no step, the volume applied again
        {"Minus", 7, -3, 0},            {"Minus", 6, 6, 6.f / 716},
    };
    for (const Case& c : cases) {
        placeKnob("MusicSlider", c.from);
        // The bar is set to match the knob, so the slider is consistent with itself before the
        // tap.
        slider("MusicSlider").bar->fillAmount = c.from / 716;
        ASSERT_TRUE(driver().tap(std::string(Sliders) + "MusicSlider/" + c.button)) << c.button << " " << c.from;
        EXPECT_FLOAT_EQ(knob("MusicSlider"), c.to) << c.button << " " << c.from;
        EXPECT_NEAR(sound().GetMusicVolume(), c.volume, 1e-5) << c.button << " " << c.from;
        EXPECT_FLOAT_EQ(sound().GetVolume(), 0.25f) << "the music buttons leave the effects alone";
    }
}

TEST_F(SettingsPanel, DraggingFollowsThePointerAndStopsAtTheEnds) {
    toMenu(laterRun);
    ASSERT_TRUE(driver().tap("/Canvas/SettingsButton"));
    const std::string track = std::string(Sliders) + "SoundSlider/Track";
    // The pointer moves in two drags, and the knob must end where the last one points: 0.9 of 716
    // is 644.4. The tolerance of one unit, and of 0.002 in volume, leaves room for rounding to
    // screen points.
    driver().press(pointOn(track, 0.5f));
    driver().drag(pointOn(track, 0.75f));
    driver().drag(pointOn(track, 0.9f));
    EXPECT_NEAR(knob("SoundSlider"), 0.9f * 716, 1.0f);
    EXPECT_NEAR(sound().GetVolume(), 0.9f, 0.002f);
    // Three track widths along is far outside, yet the drag goes on and the knob rests at the end;
    // the same holds two widths to the left.
    driver().drag(pointOn(track, 3.0f));
    EXPECT_FLOAT_EQ(knob("SoundSlider"), 716);
    EXPECT_FLOAT_EQ(sound().GetVolume(), 1);
    driver().drag(pointOn(track, -2.0f));
    driver().release(pointOn(track, -2.0f));
    EXPECT_FLOAT_EQ(knob("SoundSlider"), 0);
    EXPECT_FLOAT_EQ(sound().GetVolume(), 0);
    EXPECT_FLOAT_EQ(sound().GetMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(prefs().getFloat("Sound"), 0) << "stored at once";
}

TEST_F(SettingsPanel, EscapingForAMailLink) {
    // A space becomes %20 and a real plus %2B, so the two cannot be confused. Text beyond ASCII is
    // escaped byte by byte, so the accented letter's two UTF-8 bytes give two escapes, while
    // hyphen, underscore and dot stay as they are.
    const std::pair<const char*, const char*> cases[] = {
        {"two words", "two%20words"}, {"a+b", "a%2Bb"},       {"you & me?", "you%20%26%20me%3F"},
        {"line\nbreak", "line%0Abreak"}, {"caf\xC3\xA9", "caf%C3%A9"}, {"Keep-this_one.txt", "Keep-this_one.txt"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(fk::EmailUs::MyEscapeURL(text), escaped) << text;
}

TEST_F(SettingsPanel, TheSupportFormWritesTheMailLinkWithTheDeviceReport) {
    writeLinks(R"({"SupportMail": "help@fourkitchens.example"})");
    toMenu(laterRun);
    ASSERT_TRUE(driver().tap("/Canvas/SupportButton"));
    auto& form = *driver().find(Form)->get<fk::EmailUs>();
    // A topic with characters that would cut the link short if left as they are.
    form.dropdown->options[1] = "Bugs & crashes?";
    // Selecting the option is what sets the subject, so its text has to be replaced before this
    // call.
    form.dropdown->setValue(1);
    EXPECT_EQ(form.subject, "Bugs & crashes?");
    form.inputF->setText("The grill is too hot");
    ASSERT_TRUE(driver().tap(std::string(Form) + "/SendButton"));

    ASSERT_EQ(eng::openedUrls().size(), 1u);
    const std::string link = eng::openedUrls()[0];
    // The topic's own & and ? appear as %26 and %3F, which leaves the & before body as the only
    // bare one in the link.
    const std::string head = "mailto:help@fourkitchens.example?subject=Four%20Kitchens-Bugs%20%26%20crashes%3F&body=";
    ASSERT_EQ(link.substr(0, head.size()), head);
    EXPECT_EQ(link.find(' '), std::string::npos);
    // In a mailto link a plus is read as a plus and not as a space, so none may stand in for one.
    EXPECT_EQ(link.find('+'), std::string::npos);
    EXPECT_EQ(link.find('&', head.size()), std::string::npos) << "one parameter after the subject";
    const std::string body = link.substr(head.size());
    // Searching backwards from position 0 can only match at the start, so this is a prefix test:
    // the typed text, four line breaks, the line of underscores, then the report.
    EXPECT_EQ(body.rfind("The%20grill%20is%20too%20hot%0A%0A%0A%0A________%0A%0APlease%20Do%20Not%20Modify%20This", 0), 0u);
    // The version and the resolution are checked with their values, which the test knows. The
    // other entries depend on the machine, so only their labels are looked for.
    for (const std::string& part : {"Version%3A%20" + fk::EmailUs::MyEscapeURL(fk::ProductVersion()),
                                    std::string("Device%20Name%3A%20"), std::string("Model%3A%20"), std::string("OS%3A%20"),
                                    std::string("Resolution%3A%201920%20x%201080%20%40%2060Hz"), std::string("RAM%3A%20")})
        EXPECT_NE(body.find(part), std::string::npos) << part;
    EXPECT_EQ(form.body.substr(form.body.size() - 8), "________");
}

// The form's canvas goes up to the pop-up layer, so the form and its open
// topic list draw over every other canvas of the run (the splash's kept ones
// included) and take the taps first.
TEST_F(SettingsPanel, TheSupportFormAndItsOpenTopicListDrawOverEveryOtherCanvas) {
    toMenu(laterRun);
    ASSERT_TRUE(driver().tap("/Canvas/SupportButton"));
    auto* form = driver().find("/Canvas/SupportPopup")->get<eng::Canvas>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->sortingLayer, "Popup");
    int others = 0;
    for (eng::Canvas* c : eng::findAll<eng::Canvas>(false))
        if (c != form && c->isActiveAndEnabled()) {
            ++others;
            EXPECT_GT(form->drawLayer(), c->drawLayer()) << c->object().path();
        }
    // Without another active canvas the loop would compare nothing and pass, so at least one is
    // required.
    EXPECT_GT(others, 0);

    const std::string topic = std::string(Form) + "/Topic";
    ASSERT_TRUE(driver().tap(topic));
    driver().step();
    const auto& batches = driver().backend().drawList().batches();
    // -1 stands for not found. Batches are drawn in list order, later ones on top, so the last
    // index of each group is enough to tell which lies over the other.
    int lastList = -1, lastOther = -1;
    for (size_t i = 0; i < batches.size(); ++i) {
        const std::string source = batches[i].source();
        // Sources are sorted by path prefix. The form's other parts fall in neither group, because
        // only canvases outside the form matter here.
        if (source.rfind(topic + "/List", 0) == 0) lastList = static_cast<int>(i);
        else if (source.rfind("/Canvas/SupportPopup", 0) != 0) lastOther = static_cast<int>(i);
    }
    ASSERT_GE(lastList, 0) << "the open list is drawn";
    EXPECT_GT(lastList, lastOther) << "nothing outside the form is drawn over the open list";
}

TEST_F(SettingsPanel, WithoutASupportAddressNothingOpens) {
    toMenu(laterRun);
    ASSERT_TRUE(driver().tap("/Canvas/SupportButton"));
    // No link settings were written in this test, so there is no SupportMail to send to; the
    // button still takes the tap.
    ASSERT_TRUE(driver().tap(std::string(Form) + "/SendButton"));
    EXPECT_TRUE(eng::openedUrls().empty());
}

}  // namespace
