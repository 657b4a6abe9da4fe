// Every screen at 4:3, 16:9 and 21:9: each shown button and text lies inside
// the window, no button lies under another one, and in the kitchens every
// station, plate and seat the player taps is inside the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/core/world2d.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/graphic.hpp"
#include "state/my_constants.hpp"
#include "shown_ui.hpp"
#include "state/state_test_support.hpp"

namespace {

struct WindowSize {
    const char* name;
    eng::Vec2 pixels;
};

const WindowSize Windows[] = {{"4:3", {800, 600}}, {"16:9", {1280, 720}}, {"21:9", {2520, 1080}}};

struct ScreenCase {
    const char* scene;
    double seconds;  // looked at this long after it loaded
};

const ScreenCase Screens[] = {
    {"mainmeny", 1},        {"Selection", 1},       {"City1Store", 1},      {"City2Store", 1},
    {"City3Store", 1},      {"City4Store", 1},      {"City1GamePlay", 1},   {"City1GamePlay", 6},
    {"City2GamePlay", 6},   {"City3GamePlay", 6},   {"City4GamePlay", 6},
};

constexpr float Slack = 2;  // pixels

// A screen rectangle, x and y the top-left corner.
struct Placed {
    std::string path;
    eng::Rect rect;
    eng::Object* object = nullptr;
};

bool inside(const eng::Rect& r, eng::Vec2 window) {
    return r.x >= -Slack && r.y >= -Slack && r.x + r.w <= window.x + Slack && r.y + r.h <= window.y + Slack;
}

std::string describe(const eng::Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << ") " << r.w << " x " << r.h;
    return s.str();
}

// The part of a text's rectangle that its laid-out lines take, by its alignment.
eng::Rect textExtent(const eng::Text& text, const eng::Rect& rect) {
    eng::Vec2 size = text.preferredSize(text.wrap ? rect.w : 0);
    size.x = std::min(size.x, text.wrap ? rect.w : size.x);
    size.y = std::min(size.y, rect.h);
    int a = static_cast<int>(text.alignment);
    float fx = (a % 3) * 0.5f, fy = 1 - (a / 3) * 0.5f;  // canvas y runs up
    return {rect.x + (rect.w - size.x) * fx, rect.y + (rect.h - size.y) * fy, size.x, size.y};
}

class ScreenLayout : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override { testing_support::registerTestTypes(); }

    // The shown buttons and texts of every canvas, in draw order.
    void collect(std::vector<Placed>& buttons, std::vector<Placed>& texts) {
        scenario_tests::walkShownUi([&](const eng::Canvas& canvas, const eng::UiNode& node) {
            eng::Object* o = node.object;
            if (o->localScale().x == 0 || o->localScale().y == 0) return false;  // shrunk away
            eng::Rect r = node.canvasRect;
            if (node.clipped) {  // inside a scroll view: what it lets through
                float x0 = std::max(r.x, node.clip.x), y0 = std::max(r.y, node.clip.y);
                float x1 = std::min(r.x + r.w, node.clip.x + node.clip.w), y1 = std::min(r.y + r.h, node.clip.y + node.clip.h);
                if (x1 <= x0 || y1 <= y0) return true;
                r = {x0, y0, x1 - x0, y1 - y0};
            }
            if (auto* b = o->get<eng::Button>(); b && b->isInteractable())
                buttons.push_back({o->path(), canvas.canvasToScreen(r), o});
            if (auto* t = o->get<eng::Text>(); t && t->isActiveAndEnabled() && !t->text.empty() && t->color.a > 0.05f)
                texts.push_back({o->path(), canvas.canvasToScreen(textExtent(*t, r)), o});
            return true;
        });
    }
};

TEST_P(ScreenLayout, ButtonsTextsAndStationsStayInsideTheWindowAndUncovered) {
    const ScreenCase& screen = GetParam();
    for (const WindowSize& window : Windows) {
        SCOPED_TRACE(std::string(screen.scene) + " at " + window.name);
        state_tests::TempFolder folder;
        state_tests::ConstantsGuard constants;
        const std::string scene = screen.scene;
        if (scene.rfind("City", 0) == 0) fk::MyConstants::CurrentWorld = scene.substr(0, 5);
        fk::MyConstants::CurrentLevel = 12;
        fk::MyConstants::currentWorldLEevelCount = 12;
        fk::MyConstants::TargetCoins = 100;
        eng::DriverOptions o = state_tests::savedIn(folder.path());
        o.screen = window.pixels;
        auto driver = std::make_unique<eng::TestDriver>(o);
        ASSERT_TRUE(driver->loadScene(screen.scene));
        driver->advance(screen.seconds);
        driver->step(2);  // the fits follow the camera

        std::vector<Placed> buttons, texts;
        collect(buttons, texts);
        EXPECT_FALSE(buttons.empty() && texts.empty()) << "nothing shown";
        for (const Placed& p : buttons)
            EXPECT_TRUE(inside(p.rect, window.pixels)) << "button " << p.path << " at " << describe(p.rect);
        for (const Placed& p : texts)
            EXPECT_TRUE(inside(p.rect, window.pixels)) << "text " << p.path << " at " << describe(p.rect);
        // A button whose centre a later-drawn button covers cannot be pressed.
        for (size_t i = 0; i < buttons.size(); ++i)
            for (size_t j = i + 1; j < buttons.size(); ++j) {
                const Placed &under = buttons[i], &over = buttons[j];
                if (over.object->isDescendantOf(under.object) || under.object->isDescendantOf(over.object)) continue;
                eng::Vec2 c = under.rect.center();
                bool covered = c.x > over.rect.x && c.x < over.rect.x + over.rect.w && c.y > over.rect.y &&
                               c.y < over.rect.y + over.rect.h;
                EXPECT_FALSE(covered) << "button " << under.path << " lies under " << over.path;
            }

        // The kitchen's tap areas: the world below the HUD. (The globe's slots
        // turn round to the back of the globe by design.)
        if (scene.find("GamePlay") == std::string::npos) continue;
        eng::Engine& e = driver->engine();
        for (eng::Collider2D* c : eng::findAll<eng::Collider2D>(false)) {
            if (!c->isActiveAndEnabled()) continue;
            eng::Vec2 at = e.worldToScreen(c->object().position().xy() + c->offset);
            EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x <= window.pixels.x && at.y <= window.pixels.y)
                << "tap area " << c->object().path() << " at (" << at.x << ", " << at.y << ")";
        }
    }
}

std::string caseName(const ::testing::TestParamInfo<ScreenCase>& info) {
    return std::string(info.param.scene) + "_" + std::to_string(static_cast<int>(info.param.seconds)) + "s";
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout, ::testing::ValuesIn(Screens), caseName);

}  // namespace
