// Every text of the game's scenes and templates against what lies under it:
// the nearest panel above it in its tree (an image's picture colour times its
// tint, see-through panels blended over what is under them), or the screen's
// backdrop (at the rows the text spans). A colour panel counts by its worst
// colour (both ends of a gradient); emoji pictures have no single colour and are not judged. The
// contrast ratio is the usual one of relative luminances, (L1 + 0.05) / (L2 + 0.05).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/headless/test_driver.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "shown_ui.hpp"
#include "state/my_constants.hpp"
#include "state/screen_fit.hpp"
#include "stores/store_manager.hpp"
#include "state/state_test_support.hpp"

namespace {

// Large game lettering (every text here is 28 canvas units or more on a 1080-high screen).
constexpr double LeastRatio = 3.0;

using Colors = std::vector<eng::Color>;

eng::Color hexColor(const std::string& hex) {
    auto part = [&](size_t i) { return std::stoi(hex.substr(i, 2), nullptr, 16) / 255.f; };
    return {part(1), part(3), part(5), 1};
}

// The flat colours of the drawn pictures, by name (emoji pictures have none).
const std::map<std::string, Colors>& pictureColors() {
    static const std::map<std::string, Colors> colors = [] {
        std::map<std::string, Colors> out;
        std::ifstream in(std::string(FK_SOURCE_CONTENT_DIR) + "/pictures/pictures.json");
        eng::Json doc = eng::Json::parse(in);
        for (const auto& p : doc.at("pictures")) {
            if (!p.contains("shape")) continue;
            const std::string shape = p.at("shape");
            Colors c;
            if (shape == "white") c.push_back(eng::Color::white());
            if (p.contains("color")) c.push_back(hexColor(p.at("color")));
            if (p.contains("color2")) c.push_back(hexColor(p.at("color2")));
            if (!c.empty()) out[p.at("name")] = c;
        }
        return out;
    }();
    return colors;
}

double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double luminance(const eng::Color& c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }
double ratio(const eng::Color& a, const eng::Color& b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

eng::Color times(const eng::Color& a, const eng::Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
eng::Color over(const eng::Color& top, const eng::Color& under) {
    float a = top.a;
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}

// What a graphic with this picture and tint shows; nullopt for an emoji picture.
std::optional<Colors> shows(const std::string& picture, const eng::Color& tint) {
    if (picture.empty()) return Colors{tint};
    auto it = pictureColors().find(picture);
    if (it == pictureColors().end()) return std::nullopt;
    Colors out;
    for (const auto& c : it->second) out.push_back(times(c, tint));
    return out;
}

// The screen's backdrop: a picture stretched over the whole window, its
// gradient running from its first colour at the top to its second at the bottom.
struct Backdrop {
    Colors ends;  // one colour, or top and bottom
    // The colours behind the rows from `top` to `bottom` (0 at the top of the screen, 1 at the bottom).
    Colors between(float top, float bottom) const {
        if (ends.size() < 2) return ends;
        auto at = [&](float f) {
            f = std::clamp(f, 0.f, 1.f);
            const eng::Color &a = ends[0], &b = ends[1];
            return eng::Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, 1};
        };
        return {at(top), at(bottom)};
    }
};

// The rows of the screen a text spans, 0 at the top to 1 at the bottom; the
// whole screen for a text outside a canvas.
void rowsOf(const eng::Object& o, float& top, float& bottom) {
    top = 0;
    bottom = 1;
    auto* rt = o.get<eng::RectTransform>();
    auto* canvas = o.getInParent<eng::Canvas>();
    if (!rt || !canvas || canvas->size().y <= 0) return;
    eng::Rect r = rt->canvasRect();
    float h = canvas->size().y;
    top = 1 - (r.y + r.h) / h;
    bottom = 1 - r.y / h;
}

// What the screen draws, in order: the shown images with their screen
// rectangles, and where each shown text comes among them.
struct DrawnImage {
    const eng::Image* image;
    eng::Rect rect;  // screen pixels
};
struct DrawOrder {
    std::vector<DrawnImage> images;
    std::map<const eng::Object*, size_t> textAt;  // a text: the number of images drawn before it
    eng::Rect textRect(const eng::Object& o) const {
        auto it = rects.find(&o);
        return it == rects.end() ? eng::Rect{} : it->second;
    }
    std::map<const eng::Object*, eng::Rect> rects;
};

DrawOrder drawOrder() {
    DrawOrder out;
    scenario_tests::walkShownUi([&](const eng::Canvas& canvas, const eng::UiNode& node) {
        const eng::Object* o = node.object;
        eng::Rect r = canvas.canvasToScreen(node.canvasRect);
        if (auto* image = o->get<eng::Image>(); image && image->enabled() && image->color.a >= 0.05f)
            out.images.push_back({image, r});
        if (auto* text = o->get<eng::Text>(); text && text->enabled()) {
            out.textAt[o] = out.images.size();
            out.rects[o] = r;
        }
        return true;
    });
    return out;
}

std::optional<Colors> backdropBehind(const eng::Object& text, const std::optional<Backdrop>& backdrop) {
    if (!backdrop) return std::nullopt;
    float top = 0, bottom = 1;
    rowsOf(text, top, bottom);
    return backdrop->between(top, bottom);
}

// The colours under a text: its nearest panel above it in its tree; without
// one, the last image drawn before it under its centre, or the backdrop.
// nullopt when an emoji picture is in the way.
std::optional<Colors> under(const eng::Object& text, const eng::Object& from, const std::optional<Backdrop>& backdrop,
                            const DrawOrder* drawn = nullptr) {
    for (const eng::Object* o = from.parent(); o; o = o->parent()) {
        auto* image = o->get<eng::Image>();
        if (!image || !image->enabled() || image->color.a < 0.05f) continue;
        std::optional<Colors> top = shows(image->sprite().name, image->color);
        if (!top) return std::nullopt;
        if (image->color.a >= 0.99f) return top;
        std::optional<Colors> below = under(text, *o, backdrop, drawn);
        if (!below) return std::nullopt;
        Colors mixed;
        for (const auto& t : *top)
            for (const auto& b : *below) mixed.push_back(over(t, b));
        return mixed;
    }
    if (drawn)
        if (auto it = drawn->textAt.find(&text); it != drawn->textAt.end()) {
            eng::Vec2 c = drawn->textRect(text).center();
            for (size_t i = it->second; i-- > 0;) {
                const DrawnImage& d = drawn->images[i];
                if (c.x < d.rect.x || c.x > d.rect.x + d.rect.w || c.y < d.rect.y || c.y > d.rect.y + d.rect.h) continue;
                std::optional<Colors> top = shows(d.image->sprite().name, d.image->color);
                if (!top) return std::nullopt;
                if (d.image->color.a >= 0.99f) return top;
                std::optional<Colors> below = backdropBehind(text, backdrop);
                if (!below) return std::nullopt;
                Colors mixed;
                for (const auto& t : *top)
                    for (const auto& b : *below) mixed.push_back(over(t, b));
                return mixed;
            }
        }
    return backdropBehind(text, backdrop);
}

struct Faint {
    std::string where;
    double ratio;
};

void judge(const eng::Object& root, const std::optional<Backdrop>& backdrop, const DrawOrder* drawn, const std::string& file,
           std::vector<Faint>& out) {
    std::vector<const eng::Object*> stack{&root};
    while (!stack.empty()) {
        const eng::Object* o = stack.back();
        stack.pop_back();
        for (size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
        auto* text = o->get<eng::Text>();
        if (!text || text->color.a < 0.05f) continue;
        std::optional<Colors> panel = under(*o, *o, backdrop, drawn);
        if (!panel) continue;
        double worst = 1e9;
        for (const auto& p : *panel) worst = std::min(worst, ratio(text->color, p));
        if (worst < LeastRatio) out.push_back({file + ": " + o->path(), worst});
    }
}

// The game's own screens (the samples and fixtures beside them are not shown to players).
const char* const GameScenes[] = {"Splash",     "mainmeny",   "Selection",     "City1Store",    "City2Store",
                                  "City3Store", "City4Store", "SportsStore",   "City1GamePlay", "City2GamePlay",
                                  "City3GamePlay", "City4GamePlay"};

TEST(TextContrast, EveryTextStandsOutFromItsPanel) {
    testing_support::registerTestTypes();
    state_tests::TempFolder folder;
    state_tests::ConstantsGuard constants;
    std::vector<Faint> faint;
    for (const char* scene : GameScenes) {
        const std::string name = scene;
        fk::MyConstants::CurrentWorld = name.rfind("City", 0) == 0 ? name.substr(0, 5) : name == "SportsStore" ? "City2" : "City1";
        fk::MyConstants::CurrentLevel = 1;
        fk::MyConstants::currentWorldLEevelCount = 1;
        eng::TestDriver driver(state_tests::savedIn(folder.path()));
        ASSERT_TRUE(driver.loadScene(scene)) << scene;
        // The screen's backdrop: the stretched background picture, when it has one colour.
        std::optional<Backdrop> backdrop;
        std::vector<fk::BgScaleToScreenSize*> backgrounds = eng::findAll<fk::BgScaleToScreenSize>(true);
        if (!backgrounds.empty())
            if (auto* sr = backgrounds.front()->object().get<eng::SpriteRenderer>())
                if (std::optional<Colors> c = shows(sr->picture.name, sr->color)) backdrop = Backdrop{*c};
        driver.step();
        const DrawOrder drawn = drawOrder();
        for (eng::Object* root : driver.engine().scenes().active()->roots()) judge(*root, backdrop, &drawn, scene, faint);
        // The kitchen store colours its item labels as they are chosen.
        for (fk::StoreManager* store : eng::findAll<fk::StoreManager>(true)) {
            eng::Object* first = store->buttons ? store->buttons->child(0) : nullptr;
            eng::Object* label = first ? first->child(0) : nullptr;
            if (!label) continue;
            std::optional<Colors> panel = under(*label, *label, backdrop);
            if (!panel) continue;
            for (const eng::Color& c : {store->itemTextDefaultColor, store->itemTextSelectedColor})
                for (const auto& p : *panel)
                    if (ratio(c, p) < LeastRatio) faint.push_back({std::string(scene) + ": " + label->path() + " (chosen or not)", ratio(c, p)});
        }
        if (std::string(scene) == "Splash")
            for (const std::string& name : driver.engine().scenes().templateNames())
                if (eng::Object* root = driver.engine().scenes().templateRoot(name))
                    judge(*root, std::nullopt, nullptr, "template " + name, faint);
    }
    // A completed achievement's reward text turns gold, or black when counted by an amount.
    {
        eng::TestDriver driver(state_tests::savedIn(folder.path()));
        eng::Object* row = driver.engine().scenes().templateRoot("AchievementRow");
        ASSERT_TRUE(row);
        eng::Object* reward = row->find("RewardBack/Reward");
        ASSERT_TRUE(reward);
        std::optional<Colors> panel = under(*reward, *reward, std::nullopt);
        ASSERT_TRUE(panel);
        for (const eng::Color& c : {eng::Color{1, 224.f / 255.f, 109.f / 255.f, 1}, eng::Color{0, 0, 0, 1}})
            for (const auto& p : *panel)
                if (ratio(c, p) < LeastRatio) faint.push_back({"AchievementRow: completed reward text", ratio(c, p)});
    }
    for (const Faint& f : faint) ADD_FAILURE() << f.where << ": contrast " << f.ratio << " (at least " << LeastRatio << ")";
}

}  // namespace
