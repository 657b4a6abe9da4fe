#include "state/screen_fit.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/world2d.hpp"

namespace fk {

// ---- refits ----

void FitsScreen::start() { fitIfResized(); }

void FitsScreen::update() { fitIfResized(); }

void FitsScreen::fitIfResized() {
    eng::Vec2 screen = eng::engine().backend().screenSize();
    // A minimised window reports no size; the fit waits for a real one.
    if (screen.x <= 0 || screen.y <= 0) return;
    // The camera's view can follow the window a frame later (a camera that keeps
    // a least width grows taller on a narrow window): refit when it does.
    float halfHeight = eng::engine().camera.halfHeight;
    if (screen.x == fittedFor_.x && screen.y == fittedFor_.y && halfHeight == fittedHalfHeight_) return;
    fittedFor_ = screen;
    fittedHalfHeight_ = halfHeight;
    fit();
}

bool FitsScreen::visibleArea(float& width, float& height) {
    eng::Engine& e = eng::engine();
    eng::Vec2 screen = e.backend().screenSize();
    if (screen.x <= 0 || screen.y <= 0) return false;
    height = e.camera.halfHeight * 2;
    width = height / screen.y * screen.x;
    return true;
}

// ---- sprite fits ----

void BgScaleToScreenSize::Resize() {
    sr.reset(get<eng::SpriteRenderer>());
    if (!sr) return;
    float width = 0, height = 0;
    if (!visibleArea(width, height)) return;
    object().setLocalScale({1, 1, 1});
    eng::Rect bounds = sr->bounds();
    if (bounds.w <= 0 || bounds.h <= 0) return;  // a sprite that draws nothing has no size to fit
    eng::Vec3 scale = object().localScale();
    scale.x = width / bounds.w;
    object().setLocalScale(scale);
    scale.y = height / bounds.h;
    object().setLocalScale(scale);
}

void BgScaleToScreenSize::describe(eng::TypeBuilder<BgScaleToScreenSize>& t) {
    t.field("sr", &BgScaleToScreenSize::sr);
    t.method("Resize", &BgScaleToScreenSize::Resize);
}

void ScaleWidthToScreenWidth_Velmo::Resize() {
    sr.reset(get<eng::SpriteRenderer>());
    if (!sr) return;
    float width = 0, height = 0;
    if (!visibleArea(width, height)) return;
    object().setLocalScale({1, 1, 1});
    eng::Rect bounds = sr->bounds();
    if (bounds.w <= 0) return;
    float s = width / bounds.w;
    object().setLocalScale({s, s, 0});
}

void ScaleWidthToScreenWidth_Velmo::describe(eng::TypeBuilder<ScaleWidthToScreenWidth_Velmo>& t) {
    t.field("sr", &ScaleWidthToScreenWidth_Velmo::sr);
    t.method("Resize", &ScaleWidthToScreenWidth_Velmo::Resize);
}

// ---- anchor ----

namespace {

// The viewport point of an anchor: x from the left edge, y from the bottom.
bool viewportPoint(MyAnchorPoint anchor, eng::Vec2& out) {
    switch (anchor) {
        case MyAnchorPoint::LeftBottom:
            out = {0, 0};
            return true;
        case MyAnchorPoint::RightBottom:
            out = {1, 0};
            return true;
        case MyAnchorPoint::TopLeft:
            out = {0, 1};
            return true;
        case MyAnchorPoint::TopRight:
            out = {1, 1};
            return true;
        case MyAnchorPoint::CenterBottom:
            out = {0.5f, 0};
            return true;
        case MyAnchorPoint::CenterTop:
            out = {0.5f, 1};
            return true;
        case MyAnchorPoint::CenterLeft:
            out = {0, 0.5f};
            return true;
        case MyAnchorPoint::CenterRight:
            out = {1, 0.5f};
            return true;
        case MyAnchorPoint::Center:
            out = {0.5f, 0.5f};
            return true;
    }
    return false;
}

constexpr float AnchorDepth = 10;  // in front of the camera

}  // namespace

void MySetAnchor::SetAnchorMethod() {
    eng::Vec2 viewport;
    if (!viewportPoint(_MyAnchorPoint, viewport)) return;
    eng::Engine& e = eng::engine();
    eng::Vec2 screen = e.backend().screenSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    // Screen pixels run down from the top; the viewport runs up from the bottom.
    eng::Vec2 world = e.screenToWorld({viewport.x * screen.x, (1 - viewport.y) * screen.y});
    const eng::Camera* camera = eng::findFirst<eng::Camera>();
    float cameraZ = camera ? camera->object().position().z : 0;
    object().setPosition({world.x, world.y, cameraZ + AnchorDepth});
}

void MySetAnchor::describe(eng::TypeBuilder<MySetAnchor>& t) {
    t.field("_MyAnchorPoint", &MySetAnchor::_MyAnchorPoint);
    t.method("SetAnchorMethod", &MySetAnchor::SetAnchorMethod);
}

}  // namespace fk
