// Components that fit 2D scenes to screens of any aspect ratio, with the main
// (orthographic) camera: a background stretched over the visible area, a
// sprite scaled to the visible width, and an object pinned to one of nine
// points of the screen. Each fits when its object starts and again whenever
// the window or the camera's view changes size; a frame in which the window has
// no size is skipped.
#pragma once

#include "platform/core/math.hpp"
#include "platform/core/types.hpp"
#include "platform/draw/sprite_renderer.hpp"
#include "platform/ui/ui_enums.hpp"

namespace fk {

// Runs the fit of a component at start and after every change of window size.
class FitsScreen : public eng::Behaviour {
public:
    void start() override;
    void update() override;

protected:
    virtual void fit() = 0;
    // The visible world height and width; false while the window has no size.
    static bool visibleArea(float& width, float& height);

private:
    void fitIfResized();
    eng::Vec2 fittedFor_{0, 0};
    float fittedHalfHeight_ = 0;
};

// Stretches its sprite to cover exactly the visible area.
class BgScaleToScreenSize : public FitsScreen {
public:
    eng::Ref<eng::SpriteRenderer> sr;  // found when it fits
    void Resize();
    static void describe(eng::TypeBuilder<BgScaleToScreenSize>& t);

protected:
    void fit() override { Resize(); }
};

// Scales its sprite to the visible width, keeping its proportions.
class ScaleWidthToScreenWidth_Velmo : public FitsScreen {
public:
    eng::Ref<eng::SpriteRenderer> sr;  // found when it fits
    void Resize();
    static void describe(eng::TypeBuilder<ScaleWidthToScreenWidth_Velmo>& t);

protected:
    void fit() override { Resize(); }
};

enum class MyAnchorPoint : int {
    LeftBottom = 0,
    RightBottom = 1,
    TopLeft = 2,
    TopRight = 3,
    CenterBottom = 4,
    CenterTop = 5,
    CenterLeft = 6,
    CenterRight = 7,
    Center = 8,
};

// Pins its object to a point of the screen, 10 units in front of the camera.
class MySetAnchor : public FitsScreen {
public:
    MyAnchorPoint _MyAnchorPoint = MyAnchorPoint::LeftBottom;
    void SetAnchorMethod();
    static void describe(eng::TypeBuilder<MySetAnchor>& t);

protected:
    void fit() override { SetAnchorMethod(); }
};

}  // namespace fk

namespace eng {

// Read by name ("TopRight") or by number.
template <> struct FieldCodec<fk::MyAnchorPoint> {
    using A = fk::MyAnchorPoint;
    static constexpr EnumName<A> names[] = {
        {"LeftBottom", A::LeftBottom}, {"RightBottom", A::RightBottom},   {"TopLeft", A::TopLeft},
        {"TopRight", A::TopRight},     {"CenterBottom", A::CenterBottom}, {"CenterTop", A::CenterTop},
        {"CenterLeft", A::CenterLeft}, {"CenterRight", A::CenterRight},   {"Center", A::Center},
    };
    using Codec = NamedEnumCodec<A, std::size(names)>;
    static const char* kind() { return Codec::kind(); }
    static void load(A& v, const Json& j, LoadContext& ctx) { Codec::load(v, j, ctx, names); }
    static Json save(const A& v) { return Codec::save(v, names); }
    static void copy(const A& s, A& d, const CopyContext&) { d = s; }
};

}  // namespace eng
