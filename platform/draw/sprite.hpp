// Sprites by name (a picture in content/pictures or the generated pictures),
// and the small interfaces through which animation and tweens change the colour
// or the picture of whatever draws: world sprites, UI images and texts.
#pragma once

#include <string>

#include "platform/core/math.hpp"
#include "platform/core/types.hpp"

namespace eng {

struct Sprite {
    std::string name;  // empty: no picture
    bool empty() const { return name.empty(); }
    bool operator==(const Sprite&) const = default;
};

template <> struct FieldCodec<Sprite> {
    static const char* kind() { return "a picture name"; }
    static void load(Sprite& v, const Json& j, LoadContext& ctx) {
        if (j.is_null()) { v.name.clear(); return; }
        if (!j.is_string()) { ctx.error("expected a picture name, got " + j.dump()); return; }
        v.name = j.get<std::string>();
        ctx.checkAsset("picture", v.name);
    }
    static Json save(const Sprite& v) { return v.name.empty() ? Json() : Json(v.name); }
    static void copy(const Sprite& s, Sprite& d, const CopyContext&) { d = s; }
};

// Something with a colour (alpha included) that fades and tints.
class Tintable {
public:
    virtual ~Tintable() = default;
    virtual Color tint() const = 0;
    virtual void setTint(Color c) = 0;
};

// Something that shows one picture, swapped by frame animations.
class SpriteHolder {
public:
    virtual ~SpriteHolder() = default;
    virtual Sprite sprite() const = 0;
    virtual void setSprite(const Sprite& s) = 0;
};

}  // namespace eng
