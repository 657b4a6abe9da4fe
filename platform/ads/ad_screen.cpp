/*
 * Draws the local ads: a canvas with one full-screen panel and two banner panels, made in code the
 * first time the root is asked for. AdScreen reaches them through Refs and builds them again if
 * the root Ref reads empty. A viewing goes from openPanel to begin, which stores the callback,
 * then through update or the close button to finish, which hides the panel and reports. The stored
 * callback doubles as the open flag, so dropping it is what ends a viewing.
 */
#include "platform/ads/ad_screen.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/controls.hpp"
#include "platform/ui/rect_transform.hpp"

namespace eng {

namespace {

// Above every canvas of the game.
constexpr int AdCanvasOrder = 30000;

constexpr Color Backdrop{0.07f, 0.07f, 0.09f, 1};
constexpr Color BannerFill{0.95f, 0.94f, 0.88f, 1};
constexpr Color BannerInk{0.25f, 0.25f, 0.28f, 1};
constexpr Color CloseFill{0.85f, 0.85f, 0.85f, 1};

// Adds the RectTransform as well as setting it, so it is for new objects; moveBanner changes an
// existing one instead.
RectTransform* place(Object* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    auto* rt = o->add<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

Text* label(Object* parent, const std::string& name, const std::string& text, float size, Color color) {
    Object* o = createObject(name, parent);
    place(o, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* t = o->add<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->wrap = false;
    return t;
}

// The 100 x 100 size is only a start: build passes both banners to moveBanner, which sets their
// real anchors and size.
Object* bannerPanel(Object* root, const std::string& name) {
    Object* o = createObject(name, root);
    place(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    o->add<Image>()->color = BannerFill;
    label(o, "Label", AdPanel::Title, 36, BannerInk);
    o->setActive(false);
    return o;
}

// Smart banner along the top edge; a 300 x 250 rectangle (one and a half
// times, for the large canvas) in the bottom-right corner.
void moveBanner(Object& o, AdFormat format, BannerPosition position) {
    auto* rt = o.get<RectTransform>();
    if (!rt) return;
    Vec2 size = format == AdFormat::MediumRectangle ? Vec2{450, 375} : Vec2{0, 90};
    if (position == BannerPosition::Top) {
        bool fullWidth = format != AdFormat::MediumRectangle;
        rt->anchorMin = {fullWidth ? 0.f : 0.5f, 1};
        rt->anchorMax = {fullWidth ? 1.f : 0.5f, 1};
        rt->pivot = {0.5f, 1};
        rt->anchoredPosition = {0, 0};
    } else {
        // In the corner both anchors are the same point, so the strip's width of 0, which along
        // the top means the full width, would leave nothing to see. It becomes 960 x 90 here,
        // while the rectangle keeps its 450 x 375.
        if (size.x == 0) size.x = 960;
        rt->anchorMin = rt->anchorMax = {1, 0};
        rt->pivot = {1, 0};
        rt->anchoredPosition = {-20, 20};
    }
    rt->sizeDelta = size;
}

}  // namespace

// ---- the panel ----

void AdPanel::begin(double seconds, bool countdown, std::function<void(bool)> done) {
    // A negative length counts as 0, and a countdown of 0 finishes on the next update.
    remaining_ = std::max(0.0, seconds);
    counting_ = countdown;
    // open() tests this callback, so it must not be empty: without it neither the countdown nor
    // the close button would act.
    done_ = std::move(done);
    object().setActive(true);
    object().setAsLastSibling();
    showCountdown();
}

void AdPanel::end() {
    done_ = nullptr;
    counting_ = false;
    object().setActive(false);
}

void AdPanel::Close() {
    if (open()) finish(false);
}

void AdPanel::update() {
    if (!open() || !counting_) return;
    remaining_ -= engine().time.unscaledDeltaTime;
    if (remaining_ <= 0) {
        // Kept at 0 so that remaining() never reads negative in the callback finish runs.
        remaining_ = 0;
        finish(true);
        return;
    }
    showCountdown();
}

void AdPanel::finish(bool completed) {
    // The callback is taken out first because end() clears it, and it is called last, when the
    // panel is already closed. It may therefore open the next ad at once without having that one
    // wiped by end().
    std::function<void(bool)> done = std::move(done_);
    end();
    if (done) done(completed);
}

void AdPanel::showCountdown() {
    if (!countdownText) return;
    // Rounded up, so a 5 second ad starts at "5", still reads "5" with 4.2 left and holds "1"
    // until it ends. Without a countdown the text is emptied, which also removes the last number
    // of an earlier ad.
    countdownText->text = counting_ ? std::to_string(static_cast<int>(std::ceil(remaining_))) : std::string();
}

void AdPanel::describe(TypeBuilder<AdPanel>& t) {
    t.field("countdownText", &AdPanel::countdownText);
    // The close button made in build looks this method up by the name "Close", so the two strings
    // must stay the same.
    t.method("Close", &AdPanel::Close);
}

// ---- the screen ----

AdScreen::AdScreen(std::string rootName) : rootName_(std::move(rootName)) {}

// The panel is ended without its callback, which belongs to an owner that may be half destroyed by
// now.
AdScreen::~AdScreen() {
    // During an engine's teardown the objects are already gone and the Refs read empty.
    if (panel_) panel_->end();
    if (root_ && hasEngine()) destroy(root_.get());
}

Object* AdScreen::root() {
    if (!root_ && hasEngine()) build();
    return root_.get();
}

Object* AdScreen::build() {
    Object* root = createObject(rootName_);
    // Expand, like the game's screens: the corner banners keep their distance
    // from the game's centred pop-ups at every window shape.
    Canvas* canvas = root->add<Canvas>();
    canvas->sortingOrder = AdCanvasOrder;
    canvas->screenMatchMode = ScreenMatchMode::Expand;

    Object* full = createObject("FullScreen", root);
    place(full, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // A canvas of its own, above the banners of every network: another
    // network's banner shown meanwhile stays under the full-screen ad.
    full->add<Canvas>()->sortingOrder = AdCanvasOrder + 1;
    full->add<Image>()->color = Backdrop;  // catches every tap meant for the game below
    Object* title = createObject("Title", full);
    place(title, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 140}, {1400, 160});
    Text* titleText = title->add<Text>();
    titleText->text = AdPanel::Title;
    titleText->fontSize = 110;
    titleText->wrap = false;
    Object* count = createObject("Countdown", full);
    place(count, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -80}, {600, 200});
    Text* countText = count->add<Text>();
    countText->fontSize = 140;
    countText->wrap = false;
    Object* close = createObject("Close", full);
    place(close, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {120, 120});
    close->add<Image>()->color = CloseFill;
    label(close, "Label", "X", 72, BannerInk);
    auto* panel = full->add<AdPanel>();
    panel->countdownText = countText;
    MethodCall onClose;
    onClose.target = full;
    onClose.method = "Close";
    close->add<Button>()->onClick.push_back(onClose);
    // Hidden until begin activates it; otherwise the backdrop would cover the game as soon as a
    // banner caused the build.
    full->setActive(false);

    banner_ = bannerPanel(root, "Banner");
    mediumRectangle_ = bannerPanel(root, "MediumRectangle");
    moveBanner(*banner_, AdFormat::Banner, BannerPosition::Top);
    moveBanner(*mediumRectangle_, AdFormat::MediumRectangle, BannerPosition::BottomRight);

    root->keepAcrossLoads();
    root_ = root;
    panel_ = panel;
    return root;
}

void AdScreen::openPanel(double seconds, bool countdown, std::function<void(bool)> done) {
    // Without a root there is no panel, and done is dropped without being called.
    if (!root()) return;
    if (panel_) panel_->begin(seconds, countdown, std::move(done));
}

void AdScreen::closePanel() {
    if (panel_) panel_->end();
}

bool AdScreen::panelOpen() const { return panel_ && panel_->open(); }

// Null for the full-screen formats, which makes setBanner do nothing and bannerVisible answer
// false for them.
Object* AdScreen::bannerObject(AdFormat format) const {
    if (format == AdFormat::Banner) return banner_.get();
    if (format == AdFormat::MediumRectangle) return mediumRectangle_.get();
    return nullptr;
}

void AdScreen::setBanner(AdFormat format, BannerPosition position, bool visible) {
    if (!visible && !root_) return;  // nothing built, nothing to hide
    if (!root()) return;
    Object* o = bannerObject(format);
    if (!o) return;
    // Placed on each call, so a banner created again at another position moves there.
    moveBanner(*o, format, position);
    o->setActive(visible);
}

bool AdScreen::bannerVisible(AdFormat format) const {
    Object* o = bannerObject(format);
    return o && o->activeSelf();
}

}  // namespace eng
