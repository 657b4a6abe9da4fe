// What a canvas draws: images and texts. A graphic builds quads (four vertices
// each, in the DrawList corner order top-left, top-right, bottom-right,
// bottom-left) in canvas units, lets every mesh modifier on its object change
// them, and hands them to the frame in screen pixels.
#pragma once

#include <string>
#include <vector>

#include "platform/draw/draw_list.hpp"
#include "platform/draw/sprite.hpp"
#include "platform/text/text_engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_enums.hpp"

namespace eng {

struct SpriteInfo;

class Graphic : public Behaviour, public Tintable {
public:
    static constexpr BehaviourKind kKind = BehaviourKind::Graphic;
    using KindClass = Graphic;
    Graphic() { markKind(kKind); }
    Color color = Color::white();
    bool raycastTarget = true;

    Color tint() const override { return color; }
    void setTint(Color c) override { color = c; }
    // The colour a control's state multiplies in (pressed, disabled).
    void setStateTint(Color c) { stateTint_ = c; }
    Color stateTint() const { return stateTint_; }
    Color finalColor() const;

    // The quads of this graphic for one walk node, in canvas units, before modifiers.
    virtual void populate(const UiNode& node, const Canvas& canvas, std::vector<Vertex>& quads, TextureRef& texture) = 0;
    // Builds, modifies and adds this graphic's batch to the frame.
    void drawInto(const UiNode& node, const Canvas& canvas, DrawList& out);

    static void describe(TypeBuilder<Graphic>& t);

private:
    Color stateTint_ = Color::white();
};

// Changes a graphic's vertices before they are drawn (gradients, curved text).
// Positions are in canvas units (y up, as RectTransform::canvasRect), four
// vertices per quad; colours are the graphic's, per vertex.
class MeshModifier : public Behaviour {
public:
    static constexpr BehaviourKind kKind = BehaviourKind::MeshModifier;
    using KindClass = MeshModifier;
    MeshModifier() { markKind(kKind); }
    virtual void modifyMesh(std::vector<Vertex>& quadsVertices) = 0;
};

// Appends one quad: a canvas rectangle with a picture region (u, v from the top-left).
void appendQuad(std::vector<Vertex>& out, const Rect& r, Vec2 uvMin, Vec2 uvMax, Color c);

class Image : public Graphic, public SpriteHolder {
public:
    Sprite picture;  // the "sprite" field
    ImageType type = ImageType::Simple;  // "imageType" in content
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    bool preserveAspect = false;

    Sprite sprite() const override { return picture; }
    void setSprite(const Sprite& s) override { picture = s; }
    // Sizes the rectangle to the picture's pixels (one canvas unit per pixel).
    void SetNativeSize();

    void populate(const UiNode& node, const Canvas& canvas, std::vector<Vertex>& quads, TextureRef& texture) override;
    static void describe(TypeBuilder<Image>& t);

private:
    // The picture's entry, looked up again only when the name or the pictures change.
    const SpriteInfo* info() const;
    mutable const SpriteInfo* info_ = nullptr;
    mutable std::string infoName_;
    mutable uint64_t infoGeneration_ = 0;
};

class Text : public Graphic {
public:
    std::string text;
    std::string font = "sans";
    float fontSize = 32;   // canvas units
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;
    bool bestFit = false;
    float minSize = 10;    // smallest size best fit shrinks to
    float lineSpacing = 1;

    Text() { raycastTarget = false; }  // labels do not catch taps unless asked to

    // The laid-out text's extent in canvas units, in a box this wide (0: unbounded).
    Vec2 preferredSize(float width) const;

    void populate(const UiNode& node, const Canvas& canvas, std::vector<Vertex>& quads, TextureRef& texture) override;
    static void describe(TypeBuilder<Text>& t);

private:
    TextStyle styleAt(float pixelsPerUnit) const;
    // The last layout, used again while the text, its style and its box stay.
    struct Laid {
        std::string text;
        TextStyle style;
        Vec2 box;
        unsigned fonts = 0;
        bool valid = false;
        TextImage image;
    };
    Laid laid_;
};

}  // namespace eng
